// The checks of the entry boxes before storing, without the window.
#include <gtest/gtest.h>

#include "registration/RegistrationCommands.h"
#include "support/QtPrint.h"

namespace {

using Registering::RegistrationEntry;

// Builds an entry that passes every check, so each case below can break exactly one box and show
// which refusal that box gives.
RegistrationEntry valid()
{
    RegistrationEntry e;
    e.登记日期 = "2024/05/06";
    e.车型 = "越野车";
    e.牌照号 = "粤E5";
    e.联系电话 = "13912345678";
    e.身份证 = "440101199001010011";
    e.车主姓名 = "陈明";
    e.地址 = "一路1号";
    e.车位编号 = "1";
    e.车位名称 = "N1";
    return e;
}

// The cases show the order of the checks, since check returns only the first refusal: date,
// vehicle type, plate, phone, ID card, then the characters each box cannot carry. Some cases break
// a second box on purpose. "no vehicle type" also clears the plate, and "blank plate" also clears
// the phone, so the earlier message must win. The phone length counts the untrimmed text: "
// 1391234567" is 11 characters and passes, while a blank-only phone is refused as empty.
TEST(EntryChecks, InOrderWithTheirMessages)
{
    // change is applied to a fresh valid() entry; a message of nullopt means the entry is
    // accepted.
    struct Case {
        const char* name;
        std::function<void(RegistrationEntry&)> change;
        std::optional<QString> message;
    };
    // The caption passed to check at the loop's call, "登记日期", is put into this message.
    const QString badDate = "请输入合法的登记日期";
    // The ID card must be 18 characters, and the 8 characters after the first 6 must form a real
    // date. So 1990-02-30 and month 13 are refused, while 2000-02-29 passes, and the last
    // character may be a letter.
    const QList<Case> cases = {
        {"all pass", [](RegistrationEntry&) {}, std::nullopt},
        {"calendar form", [](RegistrationEntry& e) { e.登记日期 = "2024/5/6"; }, std::nullopt},
        {"dashes", [](RegistrationEntry& e) { e.登记日期 = "2024-05-06"; }, std::nullopt},
        {"empty date before everything", [](RegistrationEntry& e) { e = {}; }, badDate},
        {"30 February", [](RegistrationEntry& e) { e.登记日期 = "2024/02/30"; }, badDate},
        {"mixed separators", [](RegistrationEntry& e) { e.登记日期 = "2024/05-06"; }, badDate},
        {"not a date", [](RegistrationEntry& e) { e.登记日期 = "明天"; }, badDate},
        {"no vehicle type", [](RegistrationEntry& e) { e.车型.clear(); e.牌照号.clear(); }, "请选择车型"},
        {"blank plate", [](RegistrationEntry& e) { e.牌照号 = "  "; e.联系电话.clear(); }, "请输入车牌号"},
        {"blank phone", [](RegistrationEntry& e) { e.联系电话 = " "; }, "请输入手机号码"},
        {"ten digits", [](RegistrationEntry& e) { e.联系电话 = "1391234567"; }, "请输入11位手机号码"},
        {"ten digits behind a blank", [](RegistrationEntry& e) { e.联系电话 = " 1391234567"; }, std::nullopt},
        {"twelve digits", [](RegistrationEntry& e) { e.联系电话 = "139123456789"; }, "请输入11位手机号码"},
        // Characters, not bytes.
        {"eleven Chinese characters", [](RegistrationEntry& e) { e.联系电话 = "一二三四五六七八九十壹"; }, std::nullopt},
        {"blank ID card", [](RegistrationEntry& e) { e.身份证 = "   "; }, "请输入身份证号"},
        {"ID card of 17", [](RegistrationEntry& e) { e.身份证 = "44010119900101001"; }, "请输入合法身份证号"},
        {"ID card of 19", [](RegistrationEntry& e) { e.身份证 = "4401011990010100111"; }, "请输入合法身份证号"},
        {"born on 30 February", [](RegistrationEntry& e) { e.身份证 = "440101199002300011"; }, "请输入合法身份证号"},
        {"born in month 13", [](RegistrationEntry& e) { e.身份证 = "440101199013010011"; }, "请输入合法身份证号"},
        {"letter in the birth date", [](RegistrationEntry& e) { e.身份证 = "4401011990A1010011"; }, "请输入合法身份证号"},
        {"last character a letter", [](RegistrationEntry& e) { e.身份证 = "44010119900101001X"; }, std::nullopt},
        {"leap day", [](RegistrationEntry& e) { e.身份证 = "440101200002290011"; }, std::nullopt},
        // The message has no escaping: boxes it cannot carry are refused by name.
        {"separator in the plate", [](RegistrationEntry& e) { e.牌照号 = "粤E‖5"; }, "车牌号中不能含有“‖”"},
        {"brace in the owner", [](RegistrationEntry& e) { e.车主姓名 = "陈{明}"; }, "车主姓名（单位）中不能含有“{”或“}”"},
        {"equals in the address", [](RegistrationEntry& e) { e.地址 = "a=b"; }, "车主地址中不能含有“=”"},
        {"line break in the address", [](RegistrationEntry& e) { e.地址 = "一路\n1号"; }, "车主地址中不能含有换行"},
        {"emoji in the owner", [](RegistrationEntry& e) { e.车主姓名 = "陈明😀"; }, "车主姓名（单位）中不能含有无法上传白名单的字符"},
        {"equals in the space name", [](RegistrationEntry& e) { e.车位名称 = "N=1"; }, "车位名称中不能含有“=”"},
        {"remark is never sent", [](RegistrationEntry& e) { e.备注 = "a=b{}"; }, std::nullopt},
    };
    // Each case starts again from valid(), so the changes never add up across cases.
    for (const Case& c : cases) {
        RegistrationEntry e = valid();
        c.change(e);
        EXPECT_EQ(RegistrationCommands::check(e, "登记日期"), c.message) << c.name;
    }
}

// The caption fills the date message, so with "注销日期" an empty date gives "请输入合法的注销日期".
TEST(EntryChecks, TheDateMessageTakesTheCaption)
{
    RegistrationEntry e = valid();
    e.登记日期.clear();
    EXPECT_EQ(RegistrationCommands::check(e, "注销日期"), QString("请输入合法的注销日期"));
}

} // namespace
