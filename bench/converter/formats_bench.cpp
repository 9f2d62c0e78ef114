// Times each of pixdump's output formats on 32768 blocks against a plain
// converter writing the same bytes (plain_converter.cpp for the default
// format, plain_formats.cpp for the others; both store with fsync, as
// pixdump does), with the console to a file and with --quiet, in one
// interleaved run: every round runs each command once, the order turning
// from round to round; figures are the minimum and the median over the
// rounds. The first round checks that all of a format's commands wrote the
// same bytes.
//   formats_bench PLAIN_CONVERTER PLAIN_FORMATS PIXDUMP [ROUNDS]
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>
#include "../statistics.h"

namespace {

constexpr int kBlocks = 32768;
std::string work;

[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "formats_bench: %s\n", why.c_str());
    std::exit(1);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Wall time of one run in milliseconds, standard output to a file.
double Run(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid < 0) Fail("cannot start a run");
    if (pid == 0) {
        if (chdir(work.c_str()) != 0) _exit(126);
        int fd = open("screen.txt", O_WRONLY | O_CREAT | O_TRUNC, 0666);
        dup2(fd, STDOUT_FILENO);
        close(fd);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) Fail(argv[0] + " failed");
    return ms;
}

struct CommandRec {
    const char* name;
    std::vector<std::string> argv;
    std::string output;  // the file it writes, in work
    std::vector<double> times;
};

std::vector<double> Ratios(const CommandRec& a, const CommandRec& b) {
    std::vector<double> r;
    for (size_t i = 0; i < a.times.size(); ++i) r.push_back(a.times[i] / b.times[i]);
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: formats_bench PLAIN_CONVERTER PLAIN_FORMATS PIXDUMP [ROUNDS]\n");
        return 2;
    }
    std::string plain = argv[1], plainFormats = argv[2], pixdump = argv[3];
    int rounds = argc > 4 ? std::max(1, std::atoi(argv[4])) : 15;
    const char* tmp = std::getenv("TMPDIR");
    work = std::string(tmp && *tmp ? tmp : "/tmp") + "/formats-bench-XXXXXX";
    if (!mkdtemp(work.data())) Fail("cannot make a scratch folder");
    std::string tiles(768, '\0');
    std::mt19937 random(2024);
    for (int i = 0; i < kBlocks * 64; ++i) tiles += static_cast<char>(random());
    std::ofstream(work + "/big.til", std::ios::binary) << tiles;

    const std::string last = std::to_string(kBlocks - 1);
    struct FormatRec {
        const char* name;
        const char* extension;
    } formats[] = {{"asm", ".asm"}, {"rgbds", ".asm"}, {"c", ".c"}, {"2bpp", ".2bpp"}};
    std::printf("pixdump's formats on %d blocks against a plain converter of the same bytes; %d rounds\n", kBlocks,
                rounds);
    std::printf("                                        min ms  median ms\n");
    bool met = true;
    for (const FormatRec& f : formats) {
        std::string format = std::string("--format=") + f.name, out = std::string("out") + f.extension;
        std::vector<std::string> plainArgv =
            std::string(f.name) == "asm"
                ? std::vector<std::string>{plain, "big.til", "0", last, "plain.asm", "big", "fsync"}
                : std::vector<std::string>{plainFormats, f.name, "big.til", "0", last, std::string("plain") + f.extension,
                                           "big"};
        std::vector<CommandRec> commands = {
            {"plain", plainArgv, std::string("plain") + f.extension, {}},
            {"pixdump, console to a file", {pixdump, format, "--output=" + out, "big", "0", last}, out, {}},
            {"pixdump --quiet", {pixdump, "--quiet", format, "--output=" + out, "big", "0", last}, out, {}},
        };
        for (CommandRec& c : commands) Run(c.argv);  // warm-up
        for (int round = 0; round < rounds; ++round)
            for (size_t k = 0; k < commands.size(); ++k) {
                CommandRec& c = commands[(k + round) % commands.size()];
                c.times.push_back(Run(c.argv));
                if (round == 0 && ReadFile(work + "/" + c.output) != ReadFile(work + "/" + commands[0].output))
                    Fail(std::string(c.name) + " wrote other bytes than the plain converter for " + f.name);
            }
        std::printf("%s\n", f.name);
        for (const CommandRec& c : commands)
            std::printf("  %-36s %6.2f %6.2f\n", c.name, Min(c.times), Median(c.times));
        std::vector<double> file = Ratios(commands[1], commands[0]), quiet = Ratios(commands[2], commands[0]);
        std::printf("  ratio pixdump / plain                %6.2f %6.2f\n", Min(file), Median(file));
        std::printf("  ratio pixdump --quiet / plain        %6.2f %6.2f   goal 1.3: %s\n", Min(quiet), Median(quiet),
                    Median(quiet) <= 1.3 ? "met" : "MISSED");
        met = met && Median(quiet) <= 1.3;
    }
    std::string clean = "rm -rf '" + work + "'";
    return std::system(clean.c_str()) == 0 && met ? 0 : 1;
}
