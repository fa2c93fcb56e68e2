// bench-server-digest: one PBKDF2-HMAC-SHA256 password digest, through Qt's
// digestor (what the server used before) and through OpenSSL (what it uses).

#include "app/ServerOptions.h"
#include "storage/PasswordHasher.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <benchmark/benchmark.h>

namespace {

// Both benchmarks share this fixed 16-byte salt, so they digest the same input.
const QByteArray SALT = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");

// The argument is the number of rounds; 32 is the key length in bytes, the full width of one
// SHA-256 result.
void BM_QtDigestor(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256,
                                                                    QByteArrayLiteral("secret"),
                                                                    SALT, int(state.range(0)), 32));
}
BENCHMARK(BM_QtDigestor)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OpenSsl(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(
            tolvar::server::derivePasswordKey(QStringLiteral("secret"), SALT, int(state.range(0))));
}
// The 100000 case matches the Qt benchmark's rounds for a direct comparison, while the second
// shows the cost at the server's default. Five fixed iterations keep the slow digests from running
// longer.
BENCHMARK(BM_OpenSsl)
    ->Arg(100000)
    ->Arg(tolvar::server::DEFAULT_PASSWORD_ITERATIONS)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace

BENCHMARK_MAIN();
