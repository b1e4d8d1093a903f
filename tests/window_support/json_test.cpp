// The JSON reader the window tests read the replay tool's lines with.
#include "json.h"

#include <gtest/gtest.h>

namespace wintest {
namespace {

// The line mixes the shapes the replay tool prints: nested arrays, negative numbers and the 32-bit
// limit, escaped quotes and backslashes, and an empty array.
TEST(Json, ReadsALineShapedLikeTheReplayTools) {
    const Json line = Json::parse(
        R"({"frame":3,"board":[0,-7,2147483647],"blits":[[12,-20,40],["haikei1.bmp",0,0]],)"
        R"("texts":[[0,20,"a\"b\\c\u0001"]],"sounds":[],"sleeps":[14]})");
    EXPECT_EQ(line["frame"].number(), 3);
    EXPECT_EQ(line["board"][1].number(), -7);
    EXPECT_EQ(line["board"][2].number(), 2147483647);
    EXPECT_EQ(line["blits"][0][1].number(), -20);
    EXPECT_EQ(line["blits"][1][0].string(), "haikei1.bmp");
    EXPECT_EQ(line["texts"][0][2].string(), "a\"b\\c\x01");
    EXPECT_TRUE(line["sounds"].items().empty());
    // Members keep their order.
    ASSERT_EQ(line.items().size(), 6u);
    // Index 5 is "sleeps", the sixth member, reached through items() without using its name.
    EXPECT_EQ(line.items()[5][0].number(), 14);
}

TEST(Json, ReadsEveryKindOfValueAndEscape) {
    const Json value = Json::parse(" { \"a\" : [ true , false , null ] ,\n\t\"b\" : { } , \"c\": [] } ");
    EXPECT_TRUE(value["a"][0].boolean());
    EXPECT_FALSE(value["a"][1].boolean());
    EXPECT_EQ(value["a"][2].type(), Json::Type::Null);
    EXPECT_EQ(value["b"].type(), Json::Type::Object);
    EXPECT_TRUE(value["b"].items().empty());

    EXPECT_EQ(Json::parse(R"("\u00e9\ud83d\ude00\/\b\f\n\r\t")").string(), "\xC3\xA9\xF0\x9F\x98\x80/\b\f\n\r\t");
    // The most negative int64 parses, because the minus sign is converted together with the
    // digits.
    EXPECT_EQ(Json::parse("-9223372036854775808").number(), INT64_MIN);
    EXPECT_EQ(Json::parse("0").number(), 0);
}

TEST(Json, RefusesWhatIsNotJsonOrNotAWholeNumber) {
    // Each entry breaks one rule: a trailing comma, a missing separator, a bad escape, a lone
    // surrogate, a leading zero or sign, a fraction, an overflow, text after the value, or a
    // misspelt word.
    const char* const bad[] = {
        "", " ", "[1,]", "[1 2]", "[", "]", R"({"a":1,})", R"({"a" 1})", "{1:2}", R"({"a":})",
        R"("open)", "\"tab\there\"", R"("\q")", R"("\u12")", R"("\u12G4")", R"("\ud800")", R"("\ud800\u0041")",
        R"("\udc00")", "01", "-", "-a", "+1", "1.5", "1e3", "9223372036854775808", "[1] 2", "tru", "nul", "True",
    };
    for (const char* text : bad) {
        EXPECT_THROW(Json::parse(text), JsonError) << text;
    }
    // Nesting deep enough to exhaust the stack is refused, not followed.
    EXPECT_THROW(Json::parse(std::string(100000, '[')), JsonError);
}

TEST(Json, AskingForWhatIsNotThereThrows) {
    const Json value = Json::parse(R"({"n":1,"s":"x","a":[1]})");
    EXPECT_THROW(value["missing"], JsonError);
    EXPECT_THROW(value["a"][1], JsonError);
    EXPECT_THROW(value["n"].string(), JsonError);
    EXPECT_THROW(value["s"].number(), JsonError);
    // Indexing a number or an object by position, or an array by name, throws from expect.
    EXPECT_THROW(value["n"][0], JsonError);
    EXPECT_THROW(value[0], JsonError);
    EXPECT_THROW(value["a"]["n"], JsonError);
}

}  // namespace
}  // namespace wintest
