// Times pixdump against the plain converter, in one interleaved run: for
// each range size, every round runs each command once (the order turning
// from round to round), and a figure is the minimum and the median over the
// rounds of a per-round time or ratio. The first round checks that all of
// them write the same .asm bytes.
//   converter_bench PLAIN_CONVERTER PIXDUMP [OTHER_PIXDUMP] [ROUNDS]
// OTHER_PIXDUMP, when given, is timed the same way (an older build, say).
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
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

constexpr int kSizes[] = {1, 256, 4096, 32768};

std::string work;

[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "converter_bench: %s\n", why.c_str());
    std::exit(1);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

enum Console { kToFile, kOnTerminal };

// Wall time of one run, in milliseconds, from fork to reaping the child.
double Run(const std::vector<std::string>& argv, Console console) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    auto start = std::chrono::steady_clock::now();
    int master = -1;
    pid_t pid;
    if (console == kOnTerminal) {
        struct winsize size = {};
        size.ws_col = 80;
        size.ws_row = 25;
        pid = forkpty(&master, nullptr, nullptr, &size);
    } else {
        pid = fork();
    }
    if (pid < 0) Fail("cannot start a run");
    if (pid == 0) {
        if (chdir(work.c_str()) != 0) _exit(126);
        if (console == kToFile) {
            int fd = open("screen.txt", O_WRONLY | O_CREAT | O_TRUNC, 0666);
            dup2(fd, STDOUT_FILENO);
            close(fd);
        }
        execv(args[0], args.data());
        _exit(127);
    }
    if (master >= 0) {
        // Read as a terminal would, so that the program never waits for it.
        char buffer[65536];
        for (;;) {
            ssize_t n = read(master, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
        }
        close(master);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) Fail(argv[0] + " failed");
    return ms;
}

struct CommandRec {
    std::string name;
    std::vector<std::string> argv;
    Console console;
    std::string output;  // the .asm it writes, in work
    std::vector<double> times;
};

std::vector<double> Ratios(const CommandRec& a, const CommandRec& b) {
    std::vector<double> r;
    for (size_t i = 0; i < a.times.size(); ++i) r.push_back(a.times[i] / b.times[i]);
    return r;
}

void PrintRatio(const char* what, const CommandRec& a, const CommandRec& b) {
    std::vector<double> r = Ratios(a, b);
    std::printf("  %-34s %6.2f %6.2f\n", what, Min(r), Median(r));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: converter_bench PLAIN_CONVERTER PIXDUMP [OTHER_PIXDUMP] [ROUNDS]\n");
        return 2;
    }
    std::string plain = argv[1], pixdump = argv[2], other;
    int rounds = 15;
    for (int i = 3; i < argc; ++i) {
        std::string a = argv[i];
        if (!a.empty() && a.find_first_not_of("0123456789") == std::string::npos) rounds = std::max(1, std::atoi(a.c_str()));
        else other = a;
    }
    const char* tmp = std::getenv("TMPDIR");
    work = std::string(tmp && *tmp ? tmp : "/tmp") + "/converter-bench-XXXXXX";
    if (!mkdtemp(work.data())) Fail("cannot make a scratch folder");

    // 2 MiB of pixels over the whole byte range, so that the console sees
    // values of one to three digits.
    std::string tiles(768, '\0');
    std::mt19937 random(2024);
    for (int i = 0; i < 32768 * 64; ++i) tiles += static_cast<char>(random());
    std::ofstream(work + "/big.til", std::ios::binary) << tiles;

    std::printf("pixdump against the plain converter; %d rounds, wall time of whole runs\n", rounds);
    for (int blocks : kSizes) {
        std::string last = std::to_string(blocks - 1);
        std::vector<CommandRec> commands = {
            {"plain converter", {plain, "big.til", "0", last, "plain.asm", "big"}, kToFile, "plain.asm", {}},
            {"plain converter with fsync", {plain, "big.til", "0", last, "plain.asm", "big", "fsync"}, kToFile,
             "plain.asm", {}},
            {"pixdump, console to a file", {pixdump, "big", "0", last}, kToFile, "big.asm", {}},
            {"pixdump, on a terminal", {pixdump, "big", "0", last}, kOnTerminal, "big.asm", {}},
        };
        if (!other.empty()) {
            commands.push_back({"other pixdump, console to a file", {other, "big", "0", last}, kToFile, "big.asm", {}});
            commands.push_back({"other pixdump, on a terminal", {other, "big", "0", last}, kOnTerminal, "big.asm", {}});
        }
        for (CommandRec& c : commands) Run(c.argv, c.console);  // warm-up
        for (int round = 0; round < rounds; ++round) {
            for (size_t k = 0; k < commands.size(); ++k) {
                CommandRec& c = commands[(k + round) % commands.size()];
                c.times.push_back(Run(c.argv, c.console));
                if (round == 0 && ReadFile(work + "/" + c.output) != ReadFile(work + "/plain.asm"))
                    Fail(c.name + " wrote other bytes than the plain converter for " + std::to_string(blocks) +
                         " blocks");
            }
        }
        std::printf("\n%d blocks                          min ms  median ms\n", blocks);
        for (const CommandRec& c : commands) std::printf("  %-34s %6.2f %6.2f\n", c.name.c_str(), Min(c.times), Median(c.times));
        std::printf("  ratios                              min  median\n");
        PrintRatio("pixdump file / plain", commands[2], commands[0]);
        PrintRatio("pixdump file / plain with fsync", commands[2], commands[1]);
        PrintRatio("pixdump terminal / pixdump file", commands[3], commands[2]);
        if (!other.empty()) {
            PrintRatio("other file / plain", commands[4], commands[0]);
            PrintRatio("other file / plain with fsync", commands[4], commands[1]);
            PrintRatio("other terminal / other file", commands[5], commands[4]);
        }
        if (blocks == 32768) {
            double file = Median(Ratios(commands[2], commands[0])), term = Median(Ratios(commands[3], commands[2]));
            std::printf("  goals: file within 2x of plain %s, terminal within 1.2x of file %s\n",
                        file <= 2 ? "met" : "MISSED", term <= 1.2 ? "met" : "MISSED");
        }
    }
    std::string clean = "rm -rf '" + work + "'";
    return std::system(clean.c_str()) == 0 ? 0 : 1;
}
