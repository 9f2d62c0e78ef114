// The command line: options beginning with "--" before the file name, then
// the file name and the two range numbers.
#include <cstring>
#include <string_view>

#include "info_switches.h"
#include "numbers.h"
#include "pixdump.h"
#include "runstop.h"

namespace {

// Leaves by throwing, so callers need no return after it.
[[noreturn]] void BadOption(const std::string& why) {
    throw ProgramEnd{"pixdump: " + why + " (see pixdump --help)", kExitRefused};
}

struct FormatNameRec {
    const char* name;
    OutputFormat format;
};
constexpr FormatNameRec kFormatNames[] = {
    {"asm", OutputFormat::kAsm},
    {"rgbds", OutputFormat::kRgbds},
    {"c", OutputFormat::kC},
    {"2bpp", OutputFormat::kTwoBpp},
};

// ROM0, ROMX or ROMX,BANK[n] with n from 1 to 511.
bool ValidSection(std::string_view section) {
    if (section == "ROM0" || section == "ROMX") return true;
    constexpr std::string_view kBanked = "ROMX,BANK[";
    // A shorter text simply compares unequal, and back() is reached only once the prefix has
    // matched, so the text is not empty there. Prefix and closing bracket together mean at least
    // 11 characters, which keeps the length computed on the next line from going below zero.
    if (section.substr(0, kBanked.size()) != kBanked || section.back() != ']') return false;
    std::string_view digits = section.substr(kBanked.size(), section.size() - kBanked.size() - 1);
    // Three digits at most keep bank below 1000. Refusing a leading zero rules out 0 itself as
    // well as spellings such as 007.
    if (digits.empty() || digits.size() > 3 || digits[0] == '0') return false;
    int bank = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        bank = bank * 10 + (c - '0');
    }
    return bank >= 1 && bank <= 511;
}

// Splits at the first equals sign, so --label=a=b has the value a=b. A repeated option replaces
// the earlier value. The two flags only record that --section or --bank was seen, since the format
// they need may come later on the line.
void TakeOption(PixdumpOptions& options, std::string_view option, bool& sectionGiven, bool& bankGiven) {
    size_t equals = option.find('=');
    std::string_view name = option.substr(0, equals);
    bool hasValue = equals != std::string_view::npos;
    std::string value = hasValue ? std::string(option.substr(equals + 1)) : std::string();
    auto needValue = [&](const char* form) {
        if (!hasValue || value.empty()) BadOption(std::string(name) + " needs a value: " + form);
    };
    auto noValue = [&] {
        if (hasValue) BadOption(std::string(name) + " takes no value");
    };
    if (name == "--format") {
        needValue("--format=asm|rgbds|c|2bpp");
        for (const FormatNameRec& f : kFormatNames)
            if (value == f.name) {
                options.format = f.format;
                return;
            }
        BadOption("unknown format " + value + " (asm, rgbds, c or 2bpp)");
    } else if (name == "--section") {
        needValue("--section=ROM0|ROMX|ROMX,BANK[n]");
        if (!ValidSection(value)) BadOption("--section=" + value + " is not ROM0, ROMX or ROMX,BANK[n] (n 1 to 511)");
        options.section = value;
        sectionGiven = true;
    } else if (name == "--bank") {
        needValue("--bank=N");
        int16_t bank = 0;
        // needValue has already refused an empty value, so value[0] exists. A leading blank is
        // refused here, before the number is parsed.
        if (value[0] == ' ' || !ParseRangeNumber(value, bank) || bank < 1 || bank > 255)
            BadOption("--bank=" + value + " is not a bank number from 1 to 255");
        options.bank = bank;
        bankGiven = true;
    } else if (name == "--palette") {
        noValue();
        options.palette = true;
    } else if (name == "--label") {
        needValue("--label=NAME");
        options.label = value;
    } else if (name == "--output") {
        needValue("--output=PATH");
        options.output = value;
    } else if (name == "--quiet") {
        noValue();
        options.quiet = true;
    } else if (name == "--help" || name == "--version") {
        noValue();
        // Throwing ends the parsing at once: with --help first, a wrong option after it goes
        // unnoticed, while a wrong one before it is refused first.
        int status = AnswerInfoSwitch(std::string(name).c_str());
        throw ProgramEnd{"", status};
    } else {
        BadOption("unknown option " + std::string(option));
    }
}

}  // namespace

PixdumpOptions ParseCommandLine(int argc, const char* const* argv) {
    PixdumpOptions options;
    bool sectionGiven = false, bankGiven = false;
    int i = 1;
    // The first argument that does not begin with two dashes ends the options, so anything after
    // the file name, even --quiet, counts as a plain argument.
    for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
        // The bare marker is skipped, which lets a file name that itself begins with two dashes
        // follow it.
        if (argv[i][2] == '\0') {  // "--" ends the options
            ++i;
            break;
        }
        TakeOption(options, argv[i], sectionGiven, bankGiven);
    }
    // Checked after the loop so that the order of the options does not matter: --bank=3 --format=c
    // is as good as --format=c --bank=3.
    if (sectionGiven && options.format != OutputFormat::kRgbds) BadOption("--section is for --format=rgbds");
    if (bankGiven && options.format != OutputFormat::kC) BadOption("--bank is for --format=c");
    // Counts every argument left, including those past the third, which are stored nowhere else.
    options.argumentCount = argc - i;
    if (i < argc) options.tileFile = argv[i];
    if (i + 1 < argc) options.rangeStart = argv[i + 1];
    if (i + 2 < argc) options.rangeEnd = argv[i + 2];
    return options;
}
