#pragma once
// A private folder under /tmp for a benchmark's files, removed with everything in it at the
// end of the benchmark. path() is empty when no folder could be made: the benchmark then
// reports it and returns.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class Bench_folder {
  public:
    explicit Bench_folder(benchmark::State& state) {
        std::string pattern = "/tmp/zent_bench_XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr)
            path_ = pattern;
        else
            state.SkipWithError("no temporary folder");
    }
    ~Bench_folder() {
        std::error_code error;
        if (!path_.empty()) std::filesystem::remove_all(path_, error);
    }
    Bench_folder(const Bench_folder&) = delete;
    Bench_folder& operator=(const Bench_folder&) = delete;

    const std::string& path() const { return path_; }

  private:
    std::string path_;
};
