// The VAT dialog's look at the write-back directory during a file's wait,
// while result files of earlier invoices pile up there: 100, 300, 1,000 and
// 3,000 of them. The look runs every 250 ms on the window's thread while the
// file waits, so the whole of it is to stay linear in the files and small.
//
// VatWaitLook: the wait's whole look when nothing came (the usual one): one
// listing of the directory, compared as a set with the last.
// VatWaitLookNewResult: the look after one more result of another file came:
// the change seen, what came worked out, nothing read (not its result).
// VatWaitLookOwnResult: the look that ends the wait: its own result came,
// named in another letter case than asked, and is read whole.
// VatLateResultsInAnotherCase: the late results of every file heard at once,
// each named in another letter case than asked: one look, each read by the
// name the look listed.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "invoicing/VatExchange.h"
#include "invoicing/VatProgram.h"
#include "support/FakeVatProgram.h"

namespace {

QString FileNumber(int i) { return Vat::FileNumber(888, i); }

void Put(const QDir& dir, const QString& name, int i)
{
    QFile f(dir.filePath(name));
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(f.fileName()));
    f.write(FakeVatProgram::ResultLine(FileNumber(i), true, QStringLiteral("00012345")));
}

// A write-back directory holding result files of earlier invoices, named
// as the program names them or in upper case.
struct WriteBack {
    QTemporaryDir tmp;
    QDir dir;
    explicit WriteBack(int files, bool upper = false) : dir(tmp.path())
    {
        for (int i = 1; i <= files; ++i) {
            const QString name = Vat::ResultFileName(FileNumber(i));
            Put(dir, upper ? name.toUpper() : name, i);
        }
    }
};

constexpr int kWaiting = 900000; // the file whose wait is looked at

} // namespace

static void VatWaitLook(benchmark::State& state)
{
    const WriteBack wb(int(state.range(0)));
    FileVatProgram program;
    ResultLook look(program, wb.dir.path(), FileNumber(kWaiting));
    for (auto _ : state) {
        const ResultLook::Seen seen = look.look();
        if (seen.changed || seen.over) {
            state.SkipWithError("the look saw a change where there was none");
            break;
        }
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(VatWaitLook)->Arg(100)->Arg(300)->Arg(1000)->Arg(3000)->Complexity()->Unit(benchmark::kMillisecond);

static void VatWaitLookNewResult(benchmark::State& state)
{
    const int files = int(state.range(0));
    const WriteBack wb(files);
    FileVatProgram program;
    ResultLook look(program, wb.dir.path(), FileNumber(kWaiting));
    const QString another = Vat::ResultFileName(FileNumber(files + 1));
    for (auto _ : state) {
        state.PauseTiming();
        Put(wb.dir, another, files + 1);
        state.ResumeTiming();
        const ResultLook::Seen seen = look.look();
        if (!seen.changed || seen.over) {
            state.SkipWithError("the new result was not seen, or taken for this file's");
            break;
        }
        state.PauseTiming();
        QFile::remove(wb.dir.filePath(another));
        look.look();
        state.ResumeTiming();
    }
    state.SetComplexityN(files);
}
BENCHMARK(VatWaitLookNewResult)->Arg(100)->Arg(300)->Arg(1000)->Arg(3000)->Complexity()->Unit(benchmark::kMillisecond);

static void VatWaitLookOwnResult(benchmark::State& state)
{
    const int files = int(state.range(0));
    const WriteBack wb(files);
    FileVatProgram program;
    const QString own = Vat::ResultFileName(FileNumber(kWaiting)).toUpper();
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(wb.dir.filePath(own));
        ResultLook look(program, wb.dir.path(), FileNumber(kWaiting));
        Put(wb.dir, own, kWaiting);
        state.ResumeTiming();
        ResultLook::Seen seen = look.look();
        if (!seen.over)
            seen = look.look(); // whole and steady: seen at two looks
        if (!seen.over || !seen.result) {
            state.SkipWithError("the file's own result was not read");
            break;
        }
    }
    state.SetComplexityN(files);
}
BENCHMARK(VatWaitLookOwnResult)->Arg(100)->Arg(300)->Arg(1000)->Arg(3000)->Complexity()->Unit(benchmark::kMillisecond);

static void VatLateResultsInAnotherCase(benchmark::State& state)
{
    const int files = int(state.range(0));
    const WriteBack wb(files, true);
    FileVatProgram program;
    for (auto _ : state) {
        const AnswerLook look = program.look(wb.dir.path());
        int read = 0;
        for (int i = 1; i <= files; ++i) {
            const QString name = look.named(Vat::ResultFileName(FileNumber(i)));
            read += !name.isEmpty() && program.read(wb.dir.path(), name) ? 1 : 0;
        }
        if (read != files) {
            state.SkipWithError("a result was not read");
            break;
        }
    }
    state.SetComplexityN(files);
}
BENCHMARK(VatLateResultsInAnotherCase)->Arg(100)->Arg(300)->Arg(1000)->Arg(3000)->Complexity()->Unit(benchmark::kMillisecond);
