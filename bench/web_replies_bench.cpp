// Reading a QR-payment reply that carries many numbers (a service that
// lists its fee details): 10,000 numeric members before the code's
// content, about 128 kB. The reading is one pass over the reply.
#include <QString>
#include <benchmark/benchmark.h>

#include "cashier/WebServices.h"

namespace {

QString LongReply(int numbers)
{
    QString reply = QStringLiteral("{\"code\":102");
    for (int i = 0; i < numbers; ++i)
        reply += QStringLiteral(",\"n%1\":%2").arg(i).arg(i * 7);
    reply += QStringLiteral(",\"content\":{\"jyddh\":\"J1\",\"ssje\":\"1.00\"}}");
    return reply;
}

} // namespace

static void QrReplyWithTenThousandNumbers(benchmark::State& state)
{
    const QString reply = LongReply(10000);
    for (auto _ : state)
        benchmark::DoNotOptimize(Cashier::ReadQrReply(reply, QStringLiteral("1.00")).kind);
    state.SetBytesProcessed(state.iterations() * reply.toUtf8().size());
}
BENCHMARK(QrReplyWithTenThousandNumbers)->Unit(benchmark::kMillisecond);
