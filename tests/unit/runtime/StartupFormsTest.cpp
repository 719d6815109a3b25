/*
 * Tests the password form's reaction to typing and the choice of the window corners. The form is
 * driven without showing it: the password is set first, then the key-up handler gets the whole
 * text typed so far, and a match sets the modal result to Ok. The corner tests check a plain
 * mapping to numbers.
 */
#include "runtime/RequirePasswordForm.hpp"
#include "shared/Win11Forms.hpp"

#include <gtest/gtest.h>

namespace Vantrel::Runtime {
namespace {

using Platform::ModalResult;

struct KeyUpCase {
    const char* password;
    const char* typed;
    bool accepted;
};

void PrintTo(const KeyUpCase& c, std::ostream* out) {
    *out << c.password << (c.accepted ? " accepts " : " refuses ") << c.typed;
}

class PasswordKeyUp : public testing::TestWithParam<KeyUpCase> {};

// The comparison is exact: a prefix, another case, a trailing space or "n" for "ñ" all leave the
// form open.
TEST_P(PasswordKeyUp, AcceptsOnlyTheWholePasswordExactly) {
    TRequirePasswordForm form;
    form.SetPassword(GetParam().password);
    form.PasswordEditKeyUp(GetParam().typed);
    EXPECT_EQ(form.ModalResult() == ModalResult::Ok, GetParam().accepted);
}

INSTANTIATE_TEST_SUITE_P(Cases, PasswordKeyUp,
                         testing::Values(KeyUpCase{"Secret1", "Secret1", true},
                                         KeyUpCase{"Secret1", "Secret", false},
                                         KeyUpCase{"Secret1", "secret1", false},
                                         KeyUpCase{"Secret1", "Secret1 ", false},
                                         KeyUpCase{"contraseña", "contraseña", true},
                                         KeyUpCase{"contraseña", "contrasena", false}));

TEST(RequirePasswordForm, StartsWithoutAPasswordAndKeepsTypingUntilItMatches) {
    TRequirePasswordForm form;
    EXPECT_EQ(form.Password(), "");
    form.SetPassword("ab");
    form.PasswordEditKeyUp("a");
    // A text that does not match yet must leave the result at None, as any other value would end
    // the form while the user is still typing.
    EXPECT_EQ(form.ModalResult(), ModalResult::None);
    form.PasswordEditKeyUp("ab");
    EXPECT_EQ(form.ModalResult(), ModalResult::Ok);
}

TEST(RoundedCorners, MapsTheCornerTypeToTheWindowManagersValue) {
    using Vantrel::Shared::TRoundedCornerType;
    struct Case {
        TRoundedCornerType corners, unitDefault;
        int value;
    };
    // The numbers are those of Windows' corner preference: 0 leaves it to the system, 1 is square,
    // 2 round, 3 small round. The unit's default counts just when the type is rcDefault, so
    // rcDefault with rcSmall gives 3; if both are rcDefault the answer is 0.
    for (const Case c : {Case{TRoundedCornerType::rcOff, TRoundedCornerType::rcOn, 1},
                         Case{TRoundedCornerType::rcOn, TRoundedCornerType::rcOff, 2},
                         Case{TRoundedCornerType::rcSmall, TRoundedCornerType::rcOn, 3},
                         Case{TRoundedCornerType::rcDefault, TRoundedCornerType::rcOn, 2},
                         Case{TRoundedCornerType::rcDefault, TRoundedCornerType::rcSmall, 3},
                         Case{TRoundedCornerType::rcDefault, TRoundedCornerType::rcDefault, 0}}) {
        EXPECT_EQ(Vantrel::Shared::CornerPreferenceValue(c.corners, c.unitDefault), c.value);
    }
    EXPECT_EQ(Vantrel::Shared::DefaultRoundedCorners(), TRoundedCornerType::rcOn);
}

} // namespace
} // namespace Vantrel::Runtime
