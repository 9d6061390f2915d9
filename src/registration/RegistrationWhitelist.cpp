/*
 * Turns the registration entry boxes into the whitelist view, checks before sending that each box
 * can travel in a whitelist message, and words the box captions and the text shown after an
 * exchange; fieldRefusal builds on entryOf and boxCaption.
 */
#include "registration/RegistrationWhitelist.h"


namespace RegistrationWhitelist {

// Copies the boxes field by field; plateColor is passed through unchanged and date holds the 登记日期
// box as entered.
WhitelistEntry entryOf(const Registering::RegistrationEntry& e, std::optional<int> plateColor)
{
    WhitelistEntry w;
    w.plate = e.牌照号;
    w.ownerName = e.车主姓名;
    w.address = e.地址;
    w.phone = e.联系电话;
    w.certificate = e.身份证;
    w.spaceNumber = e.车位编号;
    w.spaceName = e.车位名称;
    w.date = e.登记日期;
    w.plateColor = plateColor;
    return w;
}

QString outcomeText(const WhitelistResult& result)
{
    switch (result.outcome) {
    case WhitelistOutcome::Accepted: return WhitelistReplyText::accepted();
    case WhitelistOutcome::Refused: return WhitelistReplyText::refused(result.reply);
    // A failure shows the result's detail text as it stands.
    case WhitelistOutcome::Failed: break;
    }
    return result.detail;
}

QString boxCaption(const QString& key)
{
    static const QList<std::pair<QString, QString>> captions = {
        {QStringLiteral("PlateID"), QStringLiteral("车牌号")},
        {QStringLiteral("Ownername"), QStringLiteral("车主姓名（单位）")},
        {QStringLiteral("Address"), QStringLiteral("车主地址")},
        {QStringLiteral("Phone"), QStringLiteral("联系电话")},
        {QStringLiteral("Certificate"), QStringLiteral("身份证号")},
        {QStringLiteral("CarPos"), QStringLiteral("车位编号")},
        {QStringLiteral("EndDate"), QStringLiteral("登记日期")},
        {QStringLiteral("BeginDate"), QStringLiteral("登记日期")},
    };
    // A linear search; a key without a caption comes back unchanged, and EndDate and BeginDate
    // share one caption.
    for (const auto& [k, caption] : captions)
        if (k == key)
            return caption;
    return key;
}

std::optional<QString> fieldRefusal(const Registering::RegistrationEntry& e)
{
    WhitelistEntry w = entryOf(e, std::nullopt);
    w.date = QVariant(); // the date box has checks of its own
    const std::optional<WhitelistFieldError> error = WhitelistMessage::check(w);
    if (!error)
        return std::nullopt;
    QString what;
    switch (error->problem) {
    case WhitelistFieldProblem::Separator: what = QStringLiteral("“‖”"); break;
    case WhitelistFieldProblem::Brace: what = QStringLiteral("“{”或“}”"); break;
    case WhitelistFieldProblem::Equals: what = QStringLiteral("“=”"); break;
    case WhitelistFieldProblem::LineBreak: what = QStringLiteral("换行"); break;
    case WhitelistFieldProblem::NotGbk: what = QStringLiteral("无法上传白名单的字符"); break;
    // With the date cleared a date problem is not expected, and neither case yields a refusal.
    case WhitelistFieldProblem::NotADate:
    case WhitelistFieldProblem::None: return std::nullopt;
    }
    // Both space boxes travel as CarPos; the name box is the one at fault
    // when the number passes.
    const QString caption = error->key == QLatin1String("CarPos")
            && WhitelistMessage::problemOf(e.车位编号) == WhitelistFieldProblem::None
        ? QStringLiteral("车位名称")
        : boxCaption(error->key);
    // For example an Equals problem under the key Phone reads 联系电话中不能含有“=”.
    return QStringLiteral("%1中不能含有%2").arg(caption, what);
}

} // namespace RegistrationWhitelist
