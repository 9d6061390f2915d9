#pragma once
// The paper VAT invoice as the outside VAT invoicing program takes it, on
// plain values: the file number of an office, the XML interface file (GBK,
// CR LF, the program's fixed declaration), the result file it writes back
// ("<number>_开票结果.txt", full-width separators), the checks made before
// any directory is touched, and the files of this exchange that may be
// cleared from a directory.
//
// The program itself is reached only through files, behind VatProgram: the
// real one works on the office's directories; tests run a fake program
// that watches the export directory and answers in the write-back one.
#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>
#include <array>
#include <functional>
#include <optional>

#include "invoicing/InterfaceDirs.h"

namespace Vat {

// The interface file number: the prefix as a plain integer followed by the
// start number zero-padded to at least eight digits (888, 1: "88800000001").
QString FileNumber(qint32 prefix, qint32 start);
// 编号字 and 起始编号 as read; nothing when either is Null or not a 32-bit
// integer.
struct Numbering {
    qint32 prefix = 0;
    qint32 start = 0;
};
std::optional<Numbering> NumberingOf(const QVariant& prefix, const QVariant& start);

// One invoice line as the dialog's grid holds it (cell texts).
struct Line {
    QString 项目, 规格型号, 单位, 数量, 单价, 金额, 税率, 税额, 商品编码;
};
struct Invoice {
    QString fileNumber;
    // 名称, 纳税人识别号, 地址、电话, 开户行及账号, 备注.
    std::array<QString, 5> buyer;
    QString userName;       // 复核人 and 收款人
    QString goodsVersion;   // 商品编码版本号
    QList<Line> lines;
};

// The refusal of an invoice that the interface file's GBK cannot hold, or
// "": it names the first field, and the character in it, that has no GBK
// bytes. Nothing is written for such an invoice.
QString EncodingRefusal(const Invoice& invoice);

// A value as it stands between its tags: "&", "<" and ">" escaped, every
// other character as it is.
QString Escaped(const QString& value);
// The whole interface file: the fixed declaration, one element a line, each
// line ended by CR LF, then one more CR LF; in GBK.
QByteArray InterfaceFile(const Invoice& invoice);

inline QString InterfaceFileName(const QString& number) { return number + QStringLiteral(".XML"); }
inline QString ResultFileName(const QString& number) { return number + QStringLiteral("_开票结果.txt"); }
// The file number an interface file is named by ("88800000057.XML":
// "88800000057").
inline QString FileNumberOf(const QString& interfaceFile)
{
    return interfaceFile.endsWith(QStringLiteral(".XML"), Qt::CaseInsensitive) ? interfaceFile.chopped(4) : interfaceFile;
}
// The interface file a result file answers ("88800000057_开票结果.txt" in any
// letter case: "88800000057.XML"); "" for any other file.
QString AnsweredFile(const QString& resultFileName);
// True for the files this exchange writes or reads: "*.XML" and
// "*_开票结果.txt", in any letter case. Only these are ever cleared.
bool IsExchangeFile(const QString& fileName);
// True for a file whose extension is ".TXT" in any letter case: one of them
// appearing in the write-back directory ends the wait.
bool IsAnswerFile(const QString& fileName);

// True when an answer file that came during the wait for the interface
// file fileNumber ends that wait: its own result file (in any letter case),
// or a ".TXT" that is no result file (the program's own note). The result
// file of another interface file is that file's late answer and never ends
// this one's wait.
bool EndsWaitFor(const QString& answerFile, const QString& fileNumber);

// Watching the write-back directory after a batch export. The wait is over
// once an answer file has come and, when the result file is there, once it
// is whole: its first line ended by CR LF and its size unchanged between
// two looks (a program may write its line in pieces). A result file still
// being written is waited for, to the same deadline.
class AnswerWatch {
public:
    // come: the answer files that came since the export and end its wait
    // (EndsWaitFor); result: the bytes of the result file now, nothing when
    // there is none.
    bool over(const QSet<QString>& come, const std::optional<QByteArray>& result);

private:
    qint64 lastSize_ = -1;
};

// What the first line of a result file says.
struct Result {
    enum Kind { Failed, Printed } kind = Failed;
    QString number; // Printed: the invoice number (digits only)
};
// The first line split at each "：", its third part split at each "，": a
// first piece of value 0 is a failure, otherwise the third piece is the
// invoice number. A line without those pieces, a first piece that is not an
// exact integer (Flag) or a number that is not all digits reads as a failure.
Result ParseResult(const QByteArray& fileBytes);
// The result's flag: true for an integer other than 0, false for 0, nothing
// for any piece that is not an exact integer (blanks around it aside, a sign
// at most, then ASCII digits: "1.0", "1e0", "nan" and "inf" are not).
std::optional<bool> Flag(const QString& piece);

// True when text is one or more ASCII digits.
bool IsDigits(const QString& text);

// The goods-code refusal for the lines, or "": the first line without a
// goods code names its item.
QString GoodsCodeRefusal(const QList<Line>& lines);

// The refusal of an export for the directories read, or "": the directories
// the export uses (batch: export and write-back; manual: manual export) must
// be full paths; the export directory must exist (the manual one is made).
QString DirectoryRefusal(const InterfaceDirs::Dirs& dirs, bool manual,
                         const std::function<bool(const QString&)>& isDir);

// The refusals' texts.
QString NoConfigText(const QString& path);
inline const QString NoTypeText = QStringLiteral("请选择票据类型");
inline const QString NoNumberingText = QStringLiteral("未设置导出文件编号规则，请先设置规则。暂时无法导出文件");
inline const QString NoManualDirText = QStringLiteral("您未设置手动导入目录，暂时无法进行手动导入票据信息");
// The program did not answer within seconds: the invoice may be printed yet.
QString UnknownText(int seconds);
// Before a new export, the earlier file without an answer: its late result
// says the invoice was printed under number; or there is still none, and the
// operator says what the program's records show.
QString LateResultText(const QString& file, const QString& number);
QString UnknownQuestion(const QString& file);
// A ".TXT" ended the wait but the result file resultFile is not there: what
// the operator does now.
QString NoResultFileText(const QString& resultFile);
// A late result of a file recorded as made and unapplied: the operator found
// it not printed (refusedBefore), or it belongs to another payment whose
// collection was never recorded with it. Voided in the cashier's window.
QString LateUnappliedText(const QString& file, const QString& number, bool refusedBefore);
// The program printed `printed`, and the operator located `located` in its
// place: not completed; the print is kept made and unapplied (why its row
// says), its months held until it is voided.
inline const QString PrintNotLocatedWhy = QStringLiteral("打印的号码未能定位");
QString NotThePrintText(const QString& printed, const QString& located);

} // namespace Vat

namespace Vat {
// The small files of the program folder ("ZPDYPJLX.INI", "商品编码版本号.BBH"):
// the first field of the first line (a comma ends it), GBK.
QString FirstField(const QByteArray& fileBytes);
// One value as such a file holds it: GBK, ended by CR LF.
QByteArray OneLineFile(const QString& value);
} // namespace Vat
