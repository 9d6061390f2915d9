// The strict reader of JSON from outside: the top-level members in the
// text's order, names with their escapes resolved, and the texts it will
// not read.
#include <QStringList>
#include <optional>
#include <gtest/gtest.h>

#include "platform/Json.h"

namespace {

// "key=kind:text" for each top-level member, in order; "-" when unread.
QString shape(const QByteArray& text)
{
    const auto members = Json::topLevelMembers(text);
    if (!members)
        return "-";
    QStringList out;
    for (const Json::Member& m : *members) {
        const Json::Value& v = m.value;
        static const char* kinds[] = {"null", "bool", "number", "string", "object", "array"};
        QString item = m.key + "=" + kinds[v.kind];
        if (v.kind == Json::Value::Number || v.kind == Json::Value::String)
            item += ":" + v.text;
        if (v.kind == Json::Value::Object)
            item += ":" + QString::number(v.members.size());
        if (v.kind == Json::Value::Array)
            item += ":" + QString::number(v.items.size());
        out << item;
    }
    return out.join(' ');
}

} // namespace

TEST(Json, TopLevelMembersInTheTextsOrder)
{
    const struct {
        QByteArray text;
        QString shape;
    } cases[] = {
        {R"({"z":1,"a":"x","m":null})", "z=number:1 a=string:x m=null"},
        {R"( {"c\u006fde" : 102 , "r\/c":true} )", "code=number:102 r/c=bool"},
        {R"({"x":{"code":100,"code":101},"code":102})", "x=object:2 code=number:102"},
        {R"({"a":[1,{"b":2}],"s":"\u4e2d\ud83d\ude00"})", "a=array:2 s=string:中😀"},
        {R"({"n":-0,"f":1.50,"e":2E2,"big":18446744073709551615,"bigger":1e30})",
         "n=number:0 f=number:1.50 e=number:2E2 big=number:18446744073709551615 bigger=number:1e30"},
        {"{}", ""},
        // Not read: a name twice at the top, not one object, not strict JSON.
        {R"({"code":102,"code":100})", "-"},
        {R"({"code":1,"c\u006fde":2})", "-"},
        {R"([{"code":100}])", "-"},
        {R"("code")", "-"},
        {R"({"code":100}x)", "-"},
        {R"({"code":100,})", "-"},
        {R"({'code':100})", "-"},
        {R"({"code":0100})", "-"},
        {R"({"code":NaN})", "-"},
        {R"({"code":1e400})", "-"},
        {"{\"s\":\"\xC3\x28\"}", "-"},
        {R"({"code":100)", "-"},
        {"", "-"},
        // A NUL ends no reading: what follows it is part of the text.
        {QByteArray("{\"code\":100}\0{\"code\":102}", 25), "-"},
        {QByteArray("{\"code\":100}\0", 13), "-"},
        // A leading U+FEFF is part of a name or a text, never dropped; before
        // the whole text it is the usual mark.
        {"{\"\xEF\xBB\xBF" "content\":1}", QStringLiteral("\uFEFFcontent=number:1")},
        {"{\"s\":\"\xEF\xBB\xBF" "J1\"}", QStringLiteral("s=string:\uFEFFJ1")},
        {"\xEF\xBB\xBF{\"a\":1}", "a=number:1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shape(c.text), c.shape) << c.text.toStdString();
}

TEST(Json, NestingBeyondTheLimitIsNotRead)
{
    const auto nested = [](int depth) {
        return "{\"a\":" + QByteArray(depth - 1, '[') + QByteArray(depth - 1, ']') + "}";
    };
    EXPECT_EQ(shape(nested(Json::MaxDepth)), "a=array:1");
    EXPECT_EQ(shape(nested(Json::MaxDepth + 1)), "-");
    EXPECT_EQ(shape(QByteArray(100000, '[')), "-") << "no stack is exhausted";
}

TEST(Json, WholeNumbersWithinIntOnly)
{
    const struct {
        QByteArray number;
        std::optional<int> value;
    } cases[] = {
        {"100", 100},       {"-7", -7},          {"100.0", 100},          {"1e2", 100},
        {"2147483647", 2147483647}, {"2147483648", std::nullopt}, {"-2147483649", std::nullopt},
        {"4294967396", std::nullopt}, {"143921917101371803", std::nullopt}, {"100.5", std::nullopt},
        {"1e20", std::nullopt},
        // Exactly as written, never through the nearest double.
        {"99.99999999999999999", std::nullopt}, {"100.00000000000000001", std::nullopt},
        {"1000000000000000000000e-19", 100}, {"-0.0", 0}, {"0e999999999", 0},
        {"100e-0000000000000000000000001", 10}, {"1e-99999999999999999999", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto members = Json::topLevelMembers("{\"n\":" + c.number + "}");
        ASSERT_TRUE(members) << c.number.toStdString();
        EXPECT_EQ(members->at(0).value.toInt(), c.value) << c.number.toStdString();
    }
}

TEST(Json, AMemberIsTheLastOfItsName)
{
    const auto members = Json::topLevelMembers(R"({"c":{"k":"1","k":"2","j":3}})");
    ASSERT_TRUE(members);
    const Json::Value& c = members->at(0).value;
    ASSERT_NE(c.member(u"k"), nullptr);
    EXPECT_EQ(c.member(u"k")->text, "2");
    EXPECT_EQ(c.member(u"j")->text, "3");
    EXPECT_EQ(c.member(u"x"), nullptr);
}
