#include "platform/Json.h"

#include <QSet>
#include <QStringDecoder>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/VbRuntime.h"

namespace Json {

namespace {

// A name or a string as the text has it: the reader has checked the UTF-8,
// and a leading U+FEFF stays (it is part of the name, never skipped).
QString textOf(const std::string& s)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(s.data(), qsizetype(s.size())));
}

// Builds the values from the parser's events, the open objects and arrays
// on a stack; refuses a second member of one name at the top level and
// nesting beyond MaxDepth by stopping the parse.
class Builder {
public:
    using json = nlohmann::json;

    bool null() { return add(Value{}); }
    bool boolean(bool b)
    {
        Value v;
        v.kind = Value::Bool;
        v.boolean = b;
        return add(std::move(v));
    }
    bool number_integer(json::number_integer_t n) { return addWhole(qint64(n), QString::number(qint64(n))); }
    bool number_unsigned(json::number_unsigned_t n)
    {
        if (n > quint64(std::numeric_limits<qint64>::max())) {
            Value v = number(QString::number(quint64(n)));
            v.real = double(n);
            return add(std::move(v));
        }
        return addWhole(qint64(n), QString::number(quint64(n)));
    }
    bool number_float(json::number_float_t d, const json::string_t& written)
    {
        if (!std::isfinite(d))
            return false;
        Value v = number(textOf(written));
        v.real = d;
        return add(std::move(v));
    }
    bool string(json::string_t& s)
    {
        Value v;
        v.kind = Value::String;
        v.text = textOf(s);
        return add(std::move(v));
    }
    bool binary(json::binary_t&) { return false; }
    bool start_object(std::size_t) { return open(Value::Object); }
    bool key(json::string_t& k)
    {
        QString name = textOf(k);
        if (open_.size() == 1) {
            if (topKeys_.contains(name))
                return false; // one name twice: which of them counts is not ours to guess
            topKeys_.insert(name);
        }
        open_.back().key = std::move(name);
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(Value::Array); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

    std::optional<Value> root;

private:
    struct Open {
        Value value;
        QString key; // an object's: the name of the value to come
    };

    static Value number(const QString& written)
    {
        Value v;
        v.kind = Value::Number;
        v.text = written;
        return v;
    }
    bool addWhole(qint64 n, const QString& written)
    {
        Value v = number(written);
        v.whole = n;
        v.real = double(n);
        return add(std::move(v));
    }
    bool open(Value::Kind kind)
    {
        if (int(open_.size()) >= MaxDepth)
            return false;
        Open o;
        o.value.kind = kind;
        open_.push_back(std::move(o));
        return true;
    }
    bool close()
    {
        Value v = std::move(open_.back().value);
        open_.pop_back();
        return add(std::move(v));
    }
    bool add(Value v)
    {
        if (open_.empty()) {
            root = std::move(v);
            return true;
        }
        Open& o = open_.back();
        if (o.value.kind == Value::Object)
            o.value.members.push_back(Member{std::move(o.key), std::move(v)});
        else
            o.value.items.push_back(std::move(v));
        return true;
    }

    std::vector<Open> open_;
    QSet<QString> topKeys_;
};

} // namespace

std::optional<int> Value::toInt() const
{
    if (kind != Number)
        return std::nullopt;
    if (whole) {
        if (*whole < std::numeric_limits<int>::min() || *whole > std::numeric_limits<int>::max())
            return std::nullopt;
        return int(*whole);
    }
    // Read exactly as written, never through the nearest double: a fraction
    // or an exponent counts only when the value it writes is whole.
    const std::optional<Vb::Number> n = Vb::WholeNumber(text);
    const std::optional<qint64> value = n ? n->whole() : std::nullopt;
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*value);
}

const Value* Value::member(QStringView key) const
{
    for (auto it = members.rbegin(); it != members.rend(); ++it)
        if (it->key == key)
            return &it->value;
    return nullptr;
}

std::optional<std::vector<Member>> topLevelMembers(const QByteArray& text)
{
    // A NUL byte would end the reading early; no JSON text holds one.
    if (text.contains('\0'))
        return std::nullopt;
    Builder b;
    const bool read = nlohmann::json::sax_parse(text.constBegin(), text.constEnd(), &b, nlohmann::json::input_format_t::json,
                                                /*strict=*/true, /*ignore_comments=*/false);
    if (!read || !b.root || b.root->kind != Value::Object)
        return std::nullopt;
    return std::move(b.root->members);
}

} // namespace Json
