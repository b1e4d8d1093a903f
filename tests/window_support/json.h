// A small JSON reader for what the replay tool prints: one object a line,
// of whole numbers, strings and arrays of them.  It reads any JSON text
// but for numbers with a fraction or an exponent, which it refuses, and
// throws JsonError at the first thing that is not JSON.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace wintest {

struct JsonError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Json {
public:
    enum class Type { Null, Boolean, Number, String, Array, Object };

    // The one JSON value the text holds, with nothing but spaces around it.
    static Json parse(std::string_view text);

    Type type() const { return type_; }
    // Each of these throws JsonError when the value is of another type.
    bool boolean() const;
    std::int64_t number() const;
    const std::string& string() const;
    // An array's elements, or an object's values in their order.
    const std::vector<Json>& items() const;
    // The array's element at that index; throws when there is none.
    const Json& operator[](std::size_t index) const;
    // The object's member of that name; throws when there is none.
    const Json& operator[](std::string_view name) const;

private:
    friend class JsonReader;
    void expect(Type type) const;

    Type type_ = Type::Null;
    bool boolean_ = false;
    std::int64_t number_ = 0;
    std::string string_;
    std::vector<Json> items_;
    std::vector<std::string> names_;   // an object's member names, beside items_
};

}  // namespace wintest
