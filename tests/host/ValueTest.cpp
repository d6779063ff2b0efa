// Typed values: how a call typed on the command line is read, and how values print.
#include "host/Value.h"

#include <gtest/gtest.h>

using host::Value;

namespace {

// One row: the text of a call and the values its arguments must be read as, in order.
struct ReadCase {
    const wchar_t* text;
    std::vector<Value> arguments;
};

class LispReaderTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(LispReaderTest, ReadsArgumentsAsTypedValues)
{
    const ReadCase& c = GetParam();
    host::LispExpression e = host::readLisp(c.text);
    ASSERT_EQ(e.kind, host::LispExpression::Kind::Call);
    // The counts must agree before the loop, which indexes both lists by the same number.
    ASSERT_EQ(e.arguments.size(), c.arguments.size());
    for (std::size_t i = 0; i < c.arguments.size(); ++i) {
        ASSERT_EQ(e.arguments[i].kind, host::LispExpression::Kind::Literal) << i;
        EXPECT_EQ(e.arguments[i].literal, c.arguments[i]) << "argument " << i;
    }
}

// The smallest fitting kind is chosen: 32767 is still an int16, 32768 and -32769 are int32. A
// point or an exponent makes a real, so "3." is 3.0 and "1e3" is 1000.0. A quoted list of two or
// three numbers becomes a point, while four numbers, or a text among them, stay a list. The empty
// list () equals nil, T is read in either case, and a semicolon starts a comment that ends with
// the line.
INSTANTIATE_TEST_SUITE_P(
    Cases, LispReaderTest,
    ::testing::Values(
        ReadCase{L"(vyxc_nacti_cestu \"a.dwg\" \"BLOKY\" 3)",
                 {Value::string(L"a.dwg"), Value::string(L"BLOKY"), Value::int16(3)}},
        ReadCase{L"(f)", {}},
        ReadCase{L"  ( f  -7 32767 32768 -32769 )  ",
                 {Value::int16(-7), Value::int16(32767), Value::int32(32768), Value::int32(-32769)}},
        ReadCase{L"(f 2.5 3. .5 1e3 -0.0)",
                 {Value::real(2.5), Value::real(3.0), Value::real(0.5), Value::real(1000.0), Value::real(-0.0)}},
        ReadCase{L"(f nil T t ())", {Value::nil(), Value::t(), Value::t(), Value::nil()}},
        ReadCase{L"(f \"a \\\"q\\\" \\\\ \\n\" \"Žluťoučký kůň\")",
                 {Value::string(L"a \"q\" \\ \n"), Value::string(L"Žluťoučký kůň")}},
        ReadCase{L"(f '(1 2) '(1.5 2 3) '(1 2 3 4) '(\"a\" 1))",
                 {Value::point(host::Point2d(1, 2)), Value::point(host::Point3d(1.5, 2, 3)),
                  Value::list({Value::int16(1), Value::int16(2), Value::int16(3), Value::int16(4)}),
                  Value::list({Value::string(L"a"), Value::int16(1)})}},
        ReadCase{L"(f 1 ; a comment\n 2)", {Value::int16(1), Value::int16(2)}}));

// The reader does not evaluate: the inner call stays an expression with its own function name,
// beside the literal 2.
TEST(LispReader, NestedCallIsKeptForEvaluation)
{
    host::LispExpression e = host::readLisp(L"(f (g 1) 2)");
    ASSERT_EQ(e.arguments.size(), 2u);
    EXPECT_EQ(e.arguments[0].kind, host::LispExpression::Kind::Call);
    EXPECT_EQ(e.arguments[0].function, L"g");
}

// Names come out in lower case, so a lookup can compare them directly.
TEST(LispReader, FunctionNamesAreReadWithoutCase)
{
    EXPECT_EQ(host::readLisp(L"(VyXc_Nacti 1)").function, L"vyxc_nacti");
}

class LispSyntaxTest : public ::testing::TestWithParam<const wchar_t*> {};

TEST_P(LispSyntaxTest, MalformedInputIsAnError)
{
    EXPECT_THROW(host::readLisp(GetParam()), host::LispSyntaxError);
}

// In order: a text without its closing quote, a missing and a surplus bracket, a bracket alone,
// empty input, a symbol that is neither nil nor T, a second expression after the first, and a
// number with two decimal points.
INSTANTIATE_TEST_SUITE_P(Cases, LispSyntaxTest,
                         ::testing::Values(L"(f \"open", L"(f 1", L"(f 1))", L")", L"", L"(f x)", L"(f 1) (g 2)",
                                           L"(f 1.2.3)"));

// Repeats the opening text, adds the inner text and closes each level with one bracket: depth 2
// with "(f " and "1" gives "(f (f 1))". The opening text must therefore contain exactly one
// bracket.
std::wstring nested(std::size_t depth, const std::wstring& open, const std::wstring& inner)
{
    std::wstring t;
    for (std::size_t i = 0; i < depth; ++i)
        t += open;
    t += inner;
    t.append(depth, L')');
    return t;
}

// The last two texts are one level over the limit. In the fourth the outer call counts as a level
// as well, so maxLispNesting quoted lists inside it are already too many.
TEST(LispReader, NestingDeeperThanTheLimitIsMalformed)
{
    // Calls and quoted lists nested 20,000 and 100,000 deep once exhausted the stack.
    const std::wstring texts[] = {
        nested(20000, L"(f ", L"1"),
        L"(f " + nested(100000, L"'(", L"1") + L")",
        nested(host::maxLispNesting + 1, L"(f ", L"1"),
        L"(f " + nested(host::maxLispNesting, L"'(", L"1") + L")",
    };
    for (const std::wstring& t : texts) {
        try {
            host::readLisp(t);
            // Reports the length of the text, which can run to tens of thousands of characters.
            ADD_FAILURE() << "no error at " << t.size() << " characters";
        } catch (const host::LispSyntaxError& e) {
            // The expected message spells out 256, so it has to be changed together with
            // host::maxLispNesting.
            EXPECT_NE(std::string(e.what()).find("chybný seznam: seznamy vnořené hlouběji než 256 úrovní"),
                      std::string::npos)
                << e.what();
        }
    }
}

TEST(LispReader, NestingAtTheLimitIsRead)
{
    host::LispExpression call = host::readLisp(nested(host::maxLispNesting, L"(f ", L"1"));
    // Starts at 1 for the literal at the bottom; the loop adds one for each call on the way down.
    // With a limit of 256 the result is 257.
    std::size_t depth = 1;
    for (const host::LispExpression* e = &call; e->kind == host::LispExpression::Kind::Call; ++depth)
        e = &e->arguments.at(0);
    EXPECT_EQ(depth, host::maxLispNesting + 1);   // the calls and the literal 1

    // The call is one level, the quoted lists the others.
    host::LispExpression quoted = host::readLisp(L"(f " + nested(host::maxLispNesting - 1, L"'(", L"\"x\"") + L")");
    // A reference into quoted, which has to outlive it. Printing leaves out the quote marks, so
    // the expected text is built with a plain bracket.
    const Value& list = quoted.arguments.at(0).literal;
    EXPECT_EQ(list.print(), nested(host::maxLispNesting - 1, L"(", L"\"x\""));
    // Copying and comparing also have to cope with a list of full depth, not just reading and
    // printing.
    Value copy = list;
    EXPECT_EQ(copy, list);
}

struct PrintCase {
    Value value;
    const wchar_t* printed;
};

class ValuePrintTest : public ::testing::TestWithParam<PrintCase> {};

TEST_P(ValuePrintTest, PrintsAsLispDoes)
{
    EXPECT_EQ(GetParam().value.print(), GetParam().printed);
}

// A real keeps a decimal point, 2.0 and not 2, so that it is read back as a real; the coordinates
// of a point follow the same rule. In texts the backslash, the quote and the line break are
// escaped, the inverse of what the reader does.
INSTANTIATE_TEST_SUITE_P(
    Cases, ValuePrintTest,
    ::testing::Values(PrintCase{Value::nil(), L"nil"}, PrintCase{Value::t(), L"T"},
                      PrintCase{Value::int16(-3), L"-3"}, PrintCase{Value::int32(70000), L"70000"},
                      PrintCase{Value::real(2.0), L"2.0"}, PrintCase{Value::real(0.125), L"0.125"},
                      PrintCase{Value::string(L"C:\\a \"b\"\n"), L"\"C:\\\\a \\\"b\\\"\\n\""},
                      PrintCase{Value::point(host::Point3d(1, 2.5, 0)), L"(1.0 2.5 0.0)"},
                      PrintCase{Value::list({Value::int16(1), Value::string(L"x"), Value::nil()}), L"(1 \"x\" nil)"}));

TEST(Value, AccessorsRefuseOtherKinds)
{
    EXPECT_THROW(Value::string(L"x").asInt16(), std::logic_error);
    // asInt16 goes by the kind and refuses an int32 even though 5 would fit. asInteger takes the
    // int32, asReal converts an int16, and a 2D point read as 3D gets a third coordinate of 0.
    EXPECT_THROW(Value::int32(5).asInt16(), std::logic_error);
    EXPECT_EQ(Value::int32(5).asInteger(), 5);
    EXPECT_DOUBLE_EQ(Value::int16(5).asReal(), 5.0);
    EXPECT_EQ(Value::point(host::Point2d(1, 2)).asPoint3d(), host::Point3d(1, 2, 0));
}

} // namespace
