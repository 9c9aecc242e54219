/*
 * Checks that TavikException keeps its code and message through construction, copying and
 * assignment, and that the message is still there when it is caught as std::exception.
 */
#include "util/TavikException.h"

#include <gtest/gtest.h>

using tavik::exception::TavikException;

TEST(TavikException, ConstructorsSetCodeAndMessage)
{
    EXPECT_EQ(TavikException("kaputt").getCode(), 610001001u);
    EXPECT_EQ(TavikException(std::string("kaputt")).getCode(), 610001001u);
    EXPECT_EQ(TavikException(610001014u, "Pfad").getCode(), 610001014u);

    // The typed variable selects the const char* overload with a null pointer, which must give an
    // empty message.
    const char* none = nullptr;
    TavikException fromNull(none);
    EXPECT_STREQ(fromNull.what(), "");
    EXPECT_EQ(TavikException(610001053u, none).getMessage(), "");
}

TEST(TavikException, CopyAndAssignmentCarryCodeAndMessage)
{
    TavikException a(610001053u, "Attribute");
    TavikException b(a);
    EXPECT_EQ(b.getCode(), 610001053u);
    EXPECT_STREQ(b.what(), "Attribute");

    TavikException c("anders");
    c = a;
    EXPECT_EQ(c.getCode(), 610001053u);
    EXPECT_EQ(c.getMessage(), "Attribute");

    try {
        throw TavikException(610001014u, "Verzeichnis");
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Verzeichnis");
    }
}
