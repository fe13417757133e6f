// Throughput of the 6-bit message codec against OpenSSL's base64 on the same
// bytes: 172-byte item records and 8 KiB buffers. Every figure counts the raw
// (unencoded) bytes, so the ratios compare cost per input byte. The codec is
// measured through its string API (allocates the result, as callers use it)
// and through the low-level routines into a fixed buffer (as base64 runs).

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/rate_reporter.h"
#include "shared/message_codec.h"

namespace {

std::vector<uint8_t> Bytes(size_t n) {
  std::vector<uint8_t> v(n);
  uint32_t x = 0x12345678;
  for (auto& b : v) {
    x = x * 1664525 + 1013904223;
    b = static_cast<uint8_t>(x >> 24);
  }
  return v;
}

void CodecEncode(benchmark::State& state) {
  const auto in = Bytes(static_cast<size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(EncodeBuffer(in.data(), static_cast<int32_t>(in.size())));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void CodecDecode(benchmark::State& state) {
  const auto in = Bytes(static_cast<size_t>(state.range(0)));
  const std::string text = EncodeBuffer(in.data(), static_cast<int32_t>(in.size()));
  std::vector<uint8_t> out(in.size());
  for (auto _ : state) {
    DecodeBuffer(text, out.data(), static_cast<int32_t>(out.size()));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void CodecEncodeRaw(benchmark::State& state) {
  const auto in = Bytes(static_cast<size_t>(state.range(0)));
  std::vector<char> out(EncodedLength(in.size()));
  for (auto _ : state) {
    benchmark::DoNotOptimize(EncodeSixBit(in.data(), in.size(), out.data(), out.size()));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void CodecDecodeRaw(benchmark::State& state) {
  const auto in = Bytes(static_cast<size_t>(state.range(0)));
  const std::string text = EncodeBuffer(in.data(), static_cast<int32_t>(in.size()));
  std::vector<uint8_t> out(in.size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(DecodeSixBit(text, out.data(), out.size()));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void Base64Encode(benchmark::State& state) {
  const auto in = Bytes(static_cast<size_t>(state.range(0)));
  std::vector<unsigned char> out((in.size() + 2) / 3 * 4 + 1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(EVP_EncodeBlock(out.data(), in.data(), static_cast<int>(in.size())));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void Base64Decode(benchmark::State& state) {
  const auto in = Bytes(static_cast<size_t>(state.range(0)));
  std::vector<unsigned char> text((in.size() + 2) / 3 * 4 + 1);
  const int len = EVP_EncodeBlock(text.data(), in.data(), static_cast<int>(in.size()));
  std::vector<unsigned char> out(in.size() + 3);
  for (auto _ : state) {
    benchmark::DoNotOptimize(EVP_DecodeBlock(out.data(), text.data(), len));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

BENCHMARK(CodecEncode)->Arg(172)->Arg(8192);
BENCHMARK(CodecDecode)->Arg(172)->Arg(8192);
BENCHMARK(CodecEncodeRaw)->Arg(172)->Arg(8192);
BENCHMARK(CodecDecodeRaw)->Arg(172)->Arg(8192);
BENCHMARK(Base64Encode)->Arg(172)->Arg(8192);
BENCHMARK(Base64Decode)->Arg(172)->Arg(8192);

// Prints the codec's throughput per input byte over base64's from the kept
// rates: the median of the repetitions where there are several.
void PrintRatios(const std::map<std::string, double>& rates) {
  const auto find = [&](const std::string& name) {
    const auto median = rates.find(name + "_median");
    return median != rates.end() ? median : rates.find(name);
  };
  const auto ratio = [&](const char* what, const std::string& ours, const std::string& ref) {
    const auto a = find(ours);
    const auto b = find(ref);
    if (a == rates.end() || b == rates.end() || b->second <= 0) return;
    std::printf("  %s %-28s %.2f\n", what, ours.c_str(), a->second / b->second);
  };
  std::printf("\nThroughput per input byte against base64 (above 1.00 is faster):\n");
  for (const char* size : {"172", "8192"}) {
    const std::string s(size);
    ratio("encode (string API)", "CodecEncode/" + s, "Base64Encode/" + s);
    ratio("encode (raw)       ", "CodecEncodeRaw/" + s, "Base64Encode/" + s);
    ratio("decode (record API)", "CodecDecode/" + s, "Base64Decode/" + s);
    ratio("decode (raw)       ", "CodecDecodeRaw/" + s, "Base64Decode/" + s);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Unless told otherwise: repeated runs of both sides in a shuffled order,
  // so that a slower spell of the machine falls on both alike.
  bench_support::RateReporter reporter("bytes_per_second", benchmark::ConsoleReporter::OO_Tabular);
  return bench_support::RunBenchmarks(argc, argv, reporter, [&] { PrintRatios(reporter.Rates()); },
                                      {"--benchmark_repetitions=7", "--benchmark_enable_random_interleaving=true"});
}
