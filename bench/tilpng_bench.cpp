// What hostile PNGs cost tilpng, against what an ordinary PNG of the same
// picture costs it (the floor), in one interleaved run: every round runs
// each input once, the order turning from round to round; a figure is the
// minimum and the median over the rounds of a run's wall time, its CPU time
// and its peak resident memory, and of its ratio to the floor's in that
// round.
//   tilpng_bench TILPNG [OTHER_TILPNG] [ROUNDS]
// OTHER_TILPNG, when given, meets the same inputs (an older build, say);
// a run is stopped after 60 seconds.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "../tests/tilpng/hostile_pngs.h"
#include "statistics.h"

namespace {

// Set once in main before the first file is written; the input paths, the FIFOs and each run's
// working folder all derive from it.
std::string work;

[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "tilpng_bench: %s\n", why.c_str());
    std::exit(1);
}

// The file name is relative to the scratch folder; shape is read only when stream is true.
struct InputRec {
    std::string what;
    std::string file;
    bool stream = false;  // a FIFO fed while tilpng reads
    hostile::ZerosShape shape = hostile::kZerosInLaterIdats;
};

// CPU time is user plus system time; streamed stays 0 for inputs that are not a FIFO.
struct RunRec {
    double wallMs, cpuMs, rssKb;
    int status;  // exit status; -1 when stopped or killed
    unsigned long long streamed;
};

// Runs one program on one input and returns only when the child is reaped and any FIFO writer has
// finished, so runs never overlap.
RunRec Run(const std::string& tilpng, const InputRec& input) {
    std::string path = work + "/" + input.file;
    std::future<uint64_t> streamed;
    if (input.stream) {
        // Every FIFO input uses the same name, and mkfifo fails on a path that exists.
        unlink(path.c_str());
        if (mkfifo(path.c_str(), 0644) != 0) Fail("cannot make a FIFO");
        // Opening a FIFO to write normally blocks until a reader opens it, so the writer needs its
        // own thread. The lambda borrows path and input, which outlive it because get() is called
        // below before they go.
        streamed = std::async(std::launch::async, [&] { return hostile::StreamZerosPng(path, input.shape); });
    }
    // Taken before the fork, so wall time includes starting the process.
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid < 0) Fail("cannot start a run");
    if (pid == 0) {
        int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        dup2(quiet, 2);
        // The input and out.til are passed as bare names, so they resolve only from the scratch
        // folder. An exit status of 126 means this step failed, 127 that the program could not be
        // executed.
        if (chdir(work.c_str()) != 0) _exit(126);
        execl(tilpng.c_str(), tilpng.c_str(), input.file.c_str(), "out.til", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    // wait4 fills in the usage of this child alone; getrusage over all children would give the
    // largest peak memory of any run so far.
    struct rusage usage{};
    auto deadline = start + std::chrono::seconds(60);
    while (wait4(pid, &status, WNOHANG, &usage) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // Blocks until the killed child is reaped, which also fills in its usage; death by the
            // signal makes the status below -1.
            wait4(pid, &status, 0, &usage);
            break;
        }
        // The poll interval limits precision: an exit is noticed up to about one sleep late.
        usleep(200);
    }
    // Read before waiting for the writer, so a writer that lingers adds nothing to the figure.
    double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    RunRec run{wall,
               (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                   (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3,
               static_cast<double>(usage.ru_maxrss), WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0};
    if (input.stream) {
        // A reader that never opened the FIFO leaves the writer waiting; it
        // gives up by itself.
        run.streamed = streamed.get();
        unlink(path.c_str());
    }
    // Each run starts without the output of the one before.
    unlink((work + "/out.til").c_str());
    return run;
}

// The length is passed explicitly, so zero bytes in a PNG are kept; the temporary stream closes at
// the end of the statement, before any run reads the file.
void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream(work + "/" + name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) Fail("usage: tilpng_bench TILPNG [OTHER_TILPNG] [ROUNDS]");
    std::vector<std::string> programs;
    int rounds = 7;
    for (int i = 1; i < argc; ++i) {
        char* path = realpath(argv[i], nullptr);
        // Only an argument after the first can be the round count, and only if it is all digits; a
        // program named 12 has to be given as ./12.
        if (i > 1 && std::string(argv[i]).find_first_not_of("0123456789") == std::string::npos)
            rounds = std::atoi(argv[i]);
        else if (!path)
            Fail(std::string("no such program: ") + argv[i]);
        else
            programs.push_back(path);  // the runs start in a scratch folder
        std::free(path);
    }
    // Without this, writing to a FIFO whose reader has exited would end the whole benchmark
    // instead of failing the write.
    signal(SIGPIPE, SIG_IGN);
    const char* tmp = std::getenv("TMPDIR");
    work = std::string(tmp && *tmp ? tmp : "/tmp") + "/tilpng-bench-XXXXXX";
    if (!mkdtemp(work.data())) Fail("cannot make a scratch folder");

    // The ordinary PNG must stay at index 0, since the ratios below take that entry as the floor.
    std::vector<InputRec> inputs = {{"ordinary PNG (the floor)", "good.png"}};
    WriteFile("good.png", hostile::GoodPng());
    for (const char* type : {"tEXt", "zTXt", "iTXt", "sPLT"}) {
        std::string name = std::string("claim-") + type + ".png";
        WriteFile(name, hostile::ClaimingChunkPng(type));
        inputs.push_back({std::string("49 bytes, ") + type + " claiming 2 GB", name});
    }
    const struct {
        const char* what;
        hostile::ZerosShape shape;
    } shapes[] = {{"8 GB zeros in later IDATs", hostile::kZerosInLaterIdats},
                  {"8 GB zeros in the picture's IDAT", hostile::kZerosInTheImageIdat}};
    for (const auto& s : shapes) {
        std::string name = std::string("sparse-") + std::to_string(s.shape) + ".png";
        if (!hostile::WriteSparseZerosPng(work + "/" + name, s.shape)) Fail("cannot write a sparse file");
        inputs.push_back({std::string(s.what) + ", sparse file", name});
        // No file is written here: Run makes the FIFO anew each time.
        inputs.push_back({std::string(s.what) + ", FIFO", "fifo.png", true, s.shape});
    }

    // runs[program][input] over the rounds
    std::vector<std::vector<std::vector<RunRec>>> runs(programs.size(), std::vector<std::vector<RunRec>>(inputs.size()));
    size_t jobs = programs.size() * inputs.size();
    for (int round = 0; round < rounds; ++round)
        for (size_t k = 0; k < jobs; ++k) {
            // Each round starts one job later and wraps round, yet runs every job once, so entry r
            // of every list belongs to round r. With two programs and 9 inputs, round 2 starts at
            // job 2 and ends at job 1; job 11 is program 1, input 2.
            size_t job = (k + static_cast<size_t>(round)) % jobs;
            size_t p = job / inputs.size(), i = job % inputs.size();
            runs[p][i].push_back(Run(programs[p], inputs[i]));
        }

    std::printf("tilpng_bench: %d rounds; min / median; ratios to the floor (an ordinary PNG) in the same round\n\n",
                rounds);
    for (size_t p = 0; p < programs.size(); ++p) {
        std::printf("%s\n", programs[p].c_str());
        std::printf("  %-44s %6s %15s %15s %17s %13s %13s %10s\n", "input", "status", "wall ms", "cpu ms",
                    "peak RSS KB", "wall ratio", "RSS ratio", "read MB");
        for (size_t i = 0; i < inputs.size(); ++i) {
            std::vector<double> wall, cpu, rss, wallRatio, rssRatio;
            for (size_t r = 0; r < runs[p][i].size(); ++r) {
                const RunRec& run = runs[p][i][r];
                // The floor is the same program's run in the same round, so a slow spell of the
                // machine tends to weigh on both sides. 300 ms against 20 ms gives 15; the floor's
                // own row gives 1.
                const RunRec& floor = runs[p][0][r];
                wall.push_back(run.wallMs);
                cpu.push_back(run.cpuMs);
                rss.push_back(run.rssKb);
                wallRatio.push_back(run.wallMs / floor.wallMs);
                rssRatio.push_back(run.rssKb / floor.rssKb);
            }
            // The status and the megabytes read come from the last round only, unlike the other
            // columns.
            const RunRec& last = runs[p][i].back();
            char streamed[32] = "-";
            if (inputs[i].stream) std::snprintf(streamed, sizeof streamed, "%.1f", last.streamed / 1048576.0);
            std::printf("  %-44s %6d %7.1f %7.1f %7.1f %7.1f %8.0f %8.0f %6.2f %6.2f %6.2f %6.2f %10s\n",
                        inputs[i].what.c_str(), last.status, Min(wall), Median(wall), Min(cpu), Median(cpu), Min(rss),
                        Median(rss), Min(wallRatio), Median(wallRatio), Min(rssRatio), Median(rssRatio), streamed);
        }
        std::printf("\n");
    }
    std::string clean = "rm -rf '" + work + "'";
    // The exit status tells whether the scratch folder was removed; failed runs show only in the
    // status column.
    return std::system(clean.c_str()) == 0 ? 0 : 1;
}
