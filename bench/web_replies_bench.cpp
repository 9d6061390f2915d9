// Reading a QR-payment reply that carries many numbers (a service that
// lists its fee details): 10,000 numeric members before the code's
// content, about 128 kB. The reading is one pass over the reply.
#include <QString>
#include <benchmark/benchmark.h>

#include "cashier/WebServices.h"
#include "common/Decimal.h"
#include "whitelist/WhitelistClient.h"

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

// Outside text read in one pass, whatever it holds: a QR reply whose paid
// amount is n digits and a letter, an amount of n blanks and a letter, and a
// gateway reply arriving one byte at a time up to its limit. The reported
// complexity is to stay linear.
static void QrReplyWithALongAmount(benchmark::State& state)
{
    const QString reply = QStringLiteral("{\"code\":100,\"content\":{\"jyddh\":\"J1\",\"ssje\":\"") +
                          QString(qsizetype(state.range(0)), QLatin1Char('1')) + QStringLiteral("x\"}}");
    for (auto _ : state)
        benchmark::DoNotOptimize(Cashier::ReadQrReply(reply, QStringLiteral("1.00")).kind);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(QrReplyWithALongAmount)->RangeMultiplier(4)->Range(1 << 12, 1 << 20)->Complexity()->Unit(benchmark::kMillisecond);

static void AmountOfBlanks(benchmark::State& state)
{
    const QString text = QString(qsizetype(state.range(0)), QLatin1Char(' ')) + QLatin1Char('x');
    for (auto _ : state)
        benchmark::DoNotOptimize(Decimal::parse(text).has_value());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(AmountOfBlanks)->RangeMultiplier(4)->Range(1 << 12, 1 << 20)->Complexity()->Unit(benchmark::kMillisecond);

static void GatewayReplyByteByByte(benchmark::State& state)
{
    for (auto _ : state) {
        WhitelistReply::Reader reader;
        for (qsizetype i = 0; i < state.range(0); ++i)
            reader.add(QByteArrayLiteral("x"));
        benchmark::DoNotOptimize(reader.kind());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(GatewayReplyByteByByte)->RangeMultiplier(4)->Range(1 << 10, WhitelistReply::MaxBytes)->Complexity()->Unit(benchmark::kMillisecond);
