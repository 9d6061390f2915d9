/*
 * Turns an office's numbering and an invoice into the GBK XML interface file for the outside
 * invoicing program. It also refuses exports that cannot be written, decides which files in the
 * write-back directory end a wait, and reads the result file the program writes back. A caller
 * reads the numbering with NumberingOf, names the file with FileNumber, checks it with
 * EncodingRefusal and DirectoryRefusal, then builds the bytes with InterfaceFile. While waiting,
 * it filters arrivals with EndsWaitFor, asks AnswerWatch::over on each look, and parses the result
 * with ParseResult. AnswerWatch is the only part that keeps state between calls: the size of the
 * result file at the previous look.
 */
#include "invoicing/VatExchange.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <limits>

#include "platform/Gbk.h"
#include "platform/VbRuntime.h"

namespace Vat {

QString FileNumber(qint32 prefix, qint32 start)
{
    // The start is widened to 64 bits before negating, so -2147483648 has a positive magnitude.
    // The minus sign goes in front of the padding: prefix 888 and start -5 give "888-00000005".
    // rightJustified never truncates, so a nine-digit start keeps all nine digits.
    QString digits = QString::number(qint64(start) < 0 ? -qint64(start) : qint64(start));
    digits = digits.rightJustified(8, QLatin1Char('0'));
    if (start < 0)
        digits.prepend(QLatin1Char('-'));
    return QString::number(prefix) + digits;
}

static std::optional<qint32> Int32Of(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    // A whole number, also one stored as a real ("57.0"), within the 32-bit
    // range; read exactly as written, never through the nearest double.
    const std::optional<Vb::Number> n = Vb::WholeNumber(v.toString());
    const std::optional<qint64> value = n ? n->whole() : std::nullopt;
    // Anything outside the qint32 range is refused rather than wrapped: 2147483648 gives nothing.
    if (!value || *value < std::numeric_limits<qint32>::min() || *value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(*value);
}

std::optional<Numbering> NumberingOf(const QVariant& prefix, const QVariant& start)
{
    const auto p = Int32Of(prefix);
    const auto s = Int32Of(start);
    // Both values must read; one good value alone gives no numbering.
    if (!p || !s)
        return std::nullopt;
    return Numbering{*p, *s};
}

namespace {

// The first character of text that GBK cannot hold; "" when none.
QString firstNotInGbk(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character outside the BMP takes two QChars and is tested as one unit, so its halves
        // are not judged apart. A lone high surrogate is tested by itself.
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const QString c = text.mid(i, pair ? 2 : 1);
        if (!Gbk::canEncode(c))
            return c;
        // Skips the low half of a pair that was just tested.
        i += pair ? 1 : 0;
    }
    return {};
}

} // namespace

QString EncodingRefusal(const Invoice& inv)
{
    // The order of this list decides which field a refusal names first. buyer holds, in order:
    // name, tax number, address and phone, bank and account, remark. 税额 is neither checked here
    // nor written by InterfaceFile.
    QList<std::pair<QString, QString>> fields{
        {QStringLiteral("购方名称"), inv.buyer[0]},          {QStringLiteral("纳税人识别号"), inv.buyer[1]},
        {QStringLiteral("地址、电话"), inv.buyer[2]},        {QStringLiteral("开户行及账号"), inv.buyer[3]},
        {QStringLiteral("备注"), inv.buyer[4]},              {QStringLiteral("开票人"), inv.userName},
        {QStringLiteral("商品编码版本号"), inv.goodsVersion}};
    int n = 0;
    for (const Line& l : inv.lines) {
        // Rows are counted from 1, matching the Xh numbering in InterfaceFile.
        const QString row = QStringLiteral("第%1行的").arg(++n);
        fields << std::pair{row + QStringLiteral("项目"), l.项目} << std::pair{row + QStringLiteral("规格型号"), l.规格型号}
               << std::pair{row + QStringLiteral("单位"), l.单位} << std::pair{row + QStringLiteral("数量"), l.数量}
               << std::pair{row + QStringLiteral("单价"), l.单价} << std::pair{row + QStringLiteral("金额"), l.金额}
               << std::pair{row + QStringLiteral("税率"), l.税率} << std::pair{row + QStringLiteral("商品编码"), l.商品编码};
    }
    for (const auto& [name, value] : fields) {
        const QString c = firstNotInGbk(value);
        if (!c.isEmpty())
            return name + QStringLiteral("“") + value + QStringLiteral("”中的字符“") + c +
                   QStringLiteral("”无法写入开票软件的接口文件（GBK编码），暂时无法导出文件\r\n请改用其他写法后再导出");
    }
    return {};
}

bool AnswerWatch::over(const QSet<QString>& come, const std::optional<QByteArray>& result)
{
    // An empty set resets lastSize_ to -1, so steadiness is measured again from scratch once
    // answers arrive.
    if (come.isEmpty()) {
        lastSize_ = -1;
        return false;
    }
    if (!result)
        return true; // another file: the missing result file is said on
    const qsizetype lf = result->indexOf('\n');
    // A bare LF, or an LF at position 0, does not count as a line end; only a CR directly before
    // the first LF does.
    const bool lineEnded = lf > 0 && result->at(lf - 1) == '\r';
    // The first look after a reset compares the size with -1, so at least two looks are needed.
    // For example, size 40 then 40 gives false then true; 40 then 52 keeps waiting.
    const bool steady = result->size() == lastSize_;
    lastSize_ = result->size();
    return lineEnded && steady;
}

QString Escaped(const QString& value)
{
    QString out;
    out.reserve(value.size());
    // Quotes are left as they are, since values only ever stand between tags and never in
    // attributes.
    for (const QChar c : value) {
        if (c == QLatin1Char('&'))
            out += QStringLiteral("&amp;");
        else if (c == QLatin1Char('<'))
            out += QStringLiteral("&lt;");
        else if (c == QLatin1Char('>'))
            out += QStringLiteral("&gt;");
        else
            out += c;
    }
    return out;
}

namespace {
void element(QString& out, const char* tag, const QString& value)
{
    const QString t = QString::fromLatin1(tag);
    out += QLatin1Char('<') + t + QLatin1Char('>') + Escaped(value) + QStringLiteral("</") + t + QStringLiteral(">\r\n");
}
void fixed(QString& out, const char* line) { out += QString::fromLatin1(line) + QStringLiteral("\r\n"); }
} // namespace

QByteArray InterfaceFile(const Invoice& inv)
{
    QString t;
    fixed(t, "<?xml version=\"1.0\" encoding=\"GBK\" ?>");
    fixed(t, "<Kp>");
    fixed(t, "<Version>2.0</Version>");
    fixed(t, "<Fpxx>");
    fixed(t, "<Zsl>1</Zsl>");
    fixed(t, "<Fpsj>");
    fixed(t, "<Fp>");
    element(t, "Djh", inv.fileNumber);
    element(t, "Gfmc", inv.buyer[0]);
    element(t, "Gfsh", inv.buyer[1]);
    // The bank-and-account element comes before the address-and-phone one, so buyer[3] is written
    // before buyer[2].
    element(t, "Gfyhzh", inv.buyer[3]);
    element(t, "Gfdzdh", inv.buyer[2]);
    element(t, "Bz", inv.buyer[4]);
    element(t, "Fhr", inv.userName);
    // userName fills both Fhr and Skr.
    element(t, "Skr", inv.userName);
    element(t, "Spbmbbh", inv.goodsVersion);
    fixed(t, "<Hsbz>0</Hsbz>");
    fixed(t, "<Sgbz>0</Sgbz>");
    fixed(t, "<Spxx>");
    int i = 0;
    for (const Line& l : inv.lines) {
        fixed(t, "<Sph>");
        element(t, "Xh", QString::number(++i));
        element(t, "Spmc", l.项目);
        element(t, "Ggxh", l.规格型号);
        element(t, "Jldw", l.单位);
        element(t, "Spbm", l.商品编码);
        fixed(t, "<Qyspbm>01</Qyspbm>");
        fixed(t, "<Syyhzcbz>0</Syyhzcbz>");
        fixed(t, "<Lslbz></Lslbz>");
        fixed(t, "<Yhzcsm></Yhzcsm>");
        // Unit price is written before quantity.
        element(t, "Dj", l.单价);
        element(t, "Sl", l.数量);
        element(t, "Je", l.金额);
        element(t, "Slv", l.税率);
        fixed(t, "<Kce></Kce>");
        fixed(t, "</Sph>");
    }
    fixed(t, "</Spxx>");
    fixed(t, "</Fp>");
    fixed(t, "</Fpsj>");
    fixed(t, "</Fpxx>");
    fixed(t, "</Kp>");
    // Adds the trailing blank CR LF after </Kp>.
    t += QStringLiteral("\r\n");
    // EncodingRefusal is the check that every field has GBK bytes.
    return Gbk::encode(t);
}

bool IsExchangeFile(const QString& fileName)
{
    return fileName.endsWith(QStringLiteral(".XML"), Qt::CaseInsensitive) ||
           fileName.endsWith(QStringLiteral("_开票结果.txt"), Qt::CaseInsensitive);
}

QString AnsweredFile(const QString& resultFileName)
{
    // ResultFileName of an empty number is just the suffix "_开票结果.txt".
    const QString suffix = ResultFileName({});
    // A name that is only the suffix gives "". "88800000057_开票结果.TXT" is chopped to "88800000057"
    // and answers "88800000057.XML".
    if (!resultFileName.endsWith(suffix, Qt::CaseInsensitive) || resultFileName.size() == suffix.size())
        return {};
    return InterfaceFileName(resultFileName.chopped(suffix.size()));
}

bool IsAnswerFile(const QString& fileName) { return fileName.endsWith(QStringLiteral(".TXT"), Qt::CaseInsensitive); }

bool EndsWaitFor(const QString& answerFile, const QString& fileNumber)
{
    if (!IsAnswerFile(answerFile))
        return false;
    const QString answered = AnsweredFile(answerFile);
    // A ".TXT" that is no result file (answered empty) ends any wait; a result file ends only the
    // wait of its own number, compared without regard to case.
    return answered.isEmpty() || answered.compare(InterfaceFileName(fileNumber), Qt::CaseInsensitive) == 0;
}

bool IsDigits(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

std::optional<bool> Flag(const QString& piece)
{
    // An exact integer: a sign at most, then ASCII digits only; never read
    // through a double, where "nan" and "inf" are numbers and not zero.
    QStringView digits = QStringView(piece).trimmed();
    // At most one sign is stripped, so "--1" leaves "-1", which is not all digits and gives
    // nothing.
    if (!digits.isEmpty() && (digits.front() == QLatin1Char('+') || digits.front() == QLatin1Char('-')))
        digits = digits.mid(1);
    if (!IsDigits(digits.toString()))
        return std::nullopt;
    // Any nonzero digit makes the flag true: "+007" is true, while "-0" and "000" are false.
    for (const QChar c : digits)
        if (c != QLatin1Char('0'))
            return true;
    return false;
}

Result ParseResult(const QByteArray& fileBytes)
{
    QString first = Gbk::decode(fileBytes);
    // Only the first line is read; a CR or LF ends it.
    const qsizetype end = first.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    if (end >= 0)
        first.truncate(end);
    const QStringList parts = first.split(QStringLiteral("："));
    if (parts.size() < 3)
        return {};
    // split always yields at least one piece, so pieces[0] exists even without any "，".
    const QStringList pieces = parts[2].split(QStringLiteral("，"));
    const std::optional<bool> flag = Flag(pieces[0]);
    // A zero flag fails before the piece count is checked. For "x：y：1，ok，12345678", the flag is 1
    // and the number is "12345678".
    if (!flag || !*flag || pieces.size() < 3)
        return {};
    const QString number = pieces[2].trimmed();
    if (!IsDigits(number))
        return {};
    return {Result::Printed, number};
}

QString GoodsCodeRefusal(const QList<Line>& lines)
{
    // Only an empty goods code refuses; the first such line in grid order names its item.
    for (const Line& l : lines)
        if (l.商品编码.isEmpty())
            return QStringLiteral("未设置") + l.项目 + QStringLiteral("项目的商品编号，暂时无法打印\r\n"
                                                                     "按取消打印后，按[开票项目设置]按钮在开票项目设置中进行设置");
    return {};
}

QString UnknownText(int seconds)
{
    return QStringLiteral("增值税开票软件在%1秒内没有回写开票结果，这张发票是否已经开出未知。\r\n"
                          "请先在开票软件的记录中查看这张发票是否已经开出，再继续打印：已开出的按它的发票号码定位，不要再打印一张")
        .arg(seconds);
}

QString LateResultText(const QString& file, const QString& number)
{
    return QStringLiteral("增值税开票软件已回写上次导出的接口文件") + file + QStringLiteral("的开票结果：已开出发票") + number +
           QStringLiteral("。\r\n不再导出新的接口文件，请定位并完成这张发票");
}

QString LateUnappliedText(const QString& file, const QString& number, bool refusedBefore)
{
    return QStringLiteral("增值税开票软件已回写接口文件") + file + QStringLiteral("的开票结果：已开出发票") + number +
           (refusedBefore ? QStringLiteral("，该发票此前已登记为未开出") : QStringLiteral("，其收款未记录")) +
           QStringLiteral("，已记为未入账，请在停车费收费中核对作废");
}

QString NotThePrintText(const QString& printed, const QString& located)
{
    return QStringLiteral("增值税开票软件打印的发票号码为") + printed + QStringLiteral("，定位的票据") + located +
           QStringLiteral("不是这张发票，不能按它完成打印。\r\n这张发票已记为已开出、未入账，其月份仍由它占用，"
                          "请在停车费收费中核对作废后，再为这笔收款导出新的接口文件");
}

QString UnknownQuestion(const QString& file)
{
    return QStringLiteral("上次导出的接口文件") + file +
           QStringLiteral("的开票结果未知，增值税开票软件没有回写开票结果。\r\n"
                          "为免重复开票，请先在开票软件的记录中查看这张发票是否已经开出：\r\n\r\n"
                          "[是] 已开出，按开票软件中的发票号码定位这张发票\r\n"
                          "[否] 未开出，重新导出\r\n"
                          "[取消] 暂不导出");
}

QString NoResultFileText(const QString& resultFile)
{
    return QStringLiteral("未找到") + resultFile +
           QStringLiteral("文件，这张发票是否已经开出未知。\r\n"
                          "请先在开票软件的记录中查看：已开出的输入它的发票号码定位，不要再打印一张；"
                          "未开出的可重新导出，或取消打印");
}

QString NoConfigText(const QString& path)
{
    return QStringLiteral("未找到“") + path + QStringLiteral("”这个接口配置文件，暂时无法打印\r\n"
                                                           "按取消打印后，按[开票项目设置]按钮，点击[接口文件目录设置]进行设置");
}

QString DirectoryRefusal(const InterfaceDirs::Dirs& dirs, bool manual, const std::function<bool(const QString&)>& isDir)
{
    const QString settle = QStringLiteral("\r\n按取消打印后，按[开票项目设置]按钮，点击[接口文件目录设置]进行设置");
    // The manual export uses dirs[3] only; a batch export uses dirs[0] and dirs[1].
    QList<int> used = manual ? QList<int>{3} : QList<int>{0, 1};
    for (int i : used) {
        const QString d = dirs[i].trimmed();
        if (manual && d.isEmpty())
            return NoManualDirText;
        // Every used directory is checked for being a full path before any is checked for
        // existing, so a relative path is reported ahead of a missing one.
        if (d.isEmpty() || !QDir::isAbsolutePath(d))
            return QStringLiteral("未设置") + InterfaceDirs::label(i) + QStringLiteral("，暂时无法导出文件") + settle;
    }
    // Existence is checked only for a batch export, through the injected isDir.
    if (!manual) {
        for (int i : used)
            if (!isDir(dirs[i].trimmed()))
                return QStringLiteral("未找到“") + dirs[i].trimmed() + QStringLiteral("”这个目录，暂时无法导出文件") + settle;
    }
    return {};
}

} // namespace Vat

namespace Vat {

QString FirstField(const QByteArray& fileBytes)
{
    QString text = Gbk::decode(fileBytes);
    // A comma also ends the field, so "1,x" gives "1".
    const qsizetype end = text.indexOf(QRegularExpression(QStringLiteral("[\r\n,]")));
    if (end >= 0)
        text.truncate(end);
    return text;
}

QByteArray OneLineFile(const QString& value) { return Gbk::encode(value + QStringLiteral("\r\n")); }

} // namespace Vat
