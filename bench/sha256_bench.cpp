// Our SHA-256 against OpenSSL's on the same bytes, short and long inputs.
#include "auth/sha256.h"
#include <benchmark/benchmark.h>
#include <openssl/sha.h>
#include <vector>

namespace {
std::vector<std::uint8_t> input(std::size_t size) {
    std::vector<std::uint8_t> v(size);
    for (std::size_t i = 0; i < size; ++i) v[i] = std::uint8_t(i * 131 + 7);
    return v;
}

void BM_Own(benchmark::State &state) {
    const auto data = input(std::size_t(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(CSHA256::digest(data.data(), data.size()));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_OpenSSL(benchmark::State &state) {
    const auto data = input(std::size_t(state.range(0)));
    unsigned char md[SHA256_DIGEST_LENGTH];
    for (auto _ : state) {
        ::SHA256(data.data(), data.size(), md);
        benchmark::DoNotOptimize(md);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// The login path: a 64-character hex text through the full text-to-hex call.
void BM_OwnText64(benchmark::State &state) {
    const CSHA256 sha;
    const QString text(64, QChar(u'a'));
    for (auto _ : state) benchmark::DoNotOptimize(sha.SHA256(text));
}
} // namespace

BENCHMARK(BM_Own)->Arg(64)->Arg(1 << 20);
BENCHMARK(BM_OpenSSL)->Arg(64)->Arg(1 << 20);
BENCHMARK(BM_OwnText64);
BENCHMARK_MAIN();
