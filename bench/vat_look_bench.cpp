// The VAT dialog's look at the write-back directory while result files pile
// up there: 100, 300 and 1,000 result files of earlier invoices. A look runs
// every second on the window's thread while the dialog is open, so its cost
// is to stay linear in the files and small.
//
// VatWriteBackLook: the look that finds nothing new (the usual one).
// VatWriteBackLookNewResult: the look after one more result came: the
// change seen, the answer files listed, the new result read (its row's late
// result taken as the dialog takes it).
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "invoicing/VatExchange.h"
#include "invoicing/VatProgram.h"
#include "support/FakeVatProgram.h"

namespace {

QString FileNumber(int i) { return Vat::FileNumber(888, i); }

void Put(const QDir& dir, int i)
{
    QFile f(dir.filePath(Vat::ResultFileName(FileNumber(i))));
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(f.fileName()));
    f.write(FakeVatProgram::ResultLine(FileNumber(i), true, QStringLiteral("00012345")));
}

// A write-back directory holding result files of earlier invoices.
struct WriteBack {
    QTemporaryDir tmp;
    QDir dir;
    explicit WriteBack(int files) : dir(tmp.path())
    {
        for (int i = 1; i <= files; ++i)
            Put(dir, i);
    }
};

} // namespace

static void VatWriteBackLook(benchmark::State& state)
{
    const WriteBack wb(int(state.range(0)));
    FileVatProgram program;
    const QString before = program.resultsSeen(wb.dir.path());
    for (auto _ : state) {
        const QString seen = program.resultsSeen(wb.dir.path());
        if (seen != before) {
            state.SkipWithError("the look saw a change where there was none");
            break;
        }
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(VatWriteBackLook)->Arg(100)->Arg(300)->Arg(1000)->Complexity()->Unit(benchmark::kMillisecond);

static void VatWriteBackLookNewResult(benchmark::State& state)
{
    const int files = int(state.range(0));
    const WriteBack wb(files);
    FileVatProgram program;
    QString last = program.resultsSeen(wb.dir.path());
    for (auto _ : state) {
        state.PauseTiming();
        Put(wb.dir, files + 1);
        state.ResumeTiming();
        const QString seen = program.resultsSeen(wb.dir.path());
        int answered = 0;
        for (const QString& name : program.answerFiles(wb.dir.path()))
            answered += Vat::AnsweredFile(name).isEmpty() ? 0 : 1;
        const auto bytes = program.read(wb.dir.path(), Vat::ResultFileName(FileNumber(files + 1)));
        if (seen == last || answered != files + 1 || !bytes) {
            state.SkipWithError("the new result was not seen");
            break;
        }
        state.PauseTiming();
        QFile::remove(wb.dir.filePath(Vat::ResultFileName(FileNumber(files + 1))));
        last = program.resultsSeen(wb.dir.path());
        state.ResumeTiming();
    }
    state.SetComplexityN(files);
}
BENCHMARK(VatWriteBackLookNewResult)->Arg(100)->Arg(300)->Arg(1000)->Complexity()->Unit(benchmark::kMillisecond);
