/*
 * Checks the proof that a further start of an application presents: a text tied to a password, an
 * application id and an address. The proof is 128 lowercase hex digits, 64 for a nonce and 64 for
 * a digest, and validation uses the nonce in the text itself. Two tests fix the nonce to get
 * repeatable text, and the last lets MakeFurtherInstanceProof choose it.
 */
#include "shared/FurtherInstanceProof.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace Vantrel::Shared {
namespace {

constexpr std::string_view Password = "Se3cret";
constexpr std::string_view Id = "com.example.app";
constexpr std::string_view Url = "file:///page2.html?x=1";

std::string Repeated(std::string_view piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

TEST(FurtherInstanceProof, ValidOnlyForThePasswordApplicationAndAddressItWasMadeFor) {
    const std::string proof = FurtherInstanceProofWithNonce(Password, Id, Url, Repeated("Z", 32));
    ASSERT_EQ(proof.size(), 128u);
    // The nonce travels in the clear; only the password's holder can make
    // the digest that follows it.
    EXPECT_EQ(proof.substr(0, 64), Repeated("5a", 32));
    EXPECT_TRUE(IsFurtherInstanceProofValid(proof, Password, Id, Url));

    struct Case {
        std::string_view password, id, url;
    };
    // Every case changes a single input, down to letter case, a trailing space or a missing query,
    // so a rejection can be traced to that input.
    for (const Case& c : {
             Case{"se3cret", Id, Url},
             Case{"Se3cret ", Id, Url},
             Case{"", Id, Url},
             Case{Password, "com.example.other", Url},
             Case{Password, Id, "file:///page2.html"},
             Case{Password, Id, "file:///index.html"},
         }) {
        EXPECT_FALSE(IsFurtherInstanceProofValid(proof, c.password, c.id, c.url))
            << c.password << " " << c.id << " " << c.url;
    }
}

TEST(FurtherInstanceProof, ATamperedCutOrForeignTextIsRefused) {
    const std::string nonce = Repeated("Z", 32);
    const std::string proof = FurtherInstanceProofWithNonce(Password, Id, Url, nonce);
    ASSERT_TRUE(IsFurtherInstanceProofValid(proof, Password, Id, Url));
    const auto changedAt = [&proof](std::size_t index) {
        std::string changed = proof;
        // Picks a digit that differs from the present one; writing '0' over a '0' would leave the
        // proof valid.
        changed[index] = changed[index] == '0' ? '1' : '0';
        return changed;
    };
    std::string upper = proof;
    for (char& c : upper) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // A proof that another password made: one of another copy of the
    // application, or one made from a guess.
    const std::string otherPassword = FurtherInstanceProofWithNonce("0ther", Id, Url, nonce);
    // Indexes 0 and 63 are the ends of the nonce, 64 and 127 those of the digest. The upper-case
    // text stands for the same bytes and is still refused, so a proof has one accepted spelling.
    for (const std::string& refused : std::vector<std::string>{
             "",
             changedAt(0),
             changedAt(63),
             changedAt(64),
             changedAt(127),
             proof.substr(0, 127),
             proof + "0",
             proof.substr(0, 64),
             upper,
             std::string(128, 'g'),
             std::string(128, '0'),
             otherPassword,
         }) {
        EXPECT_FALSE(IsFurtherInstanceProofValid(refused, Password, Id, Url)) << refused;
    }
}

TEST(FurtherInstanceProof, EveryStartGetsAFreshNonce) {
    const std::string first = MakeFurtherInstanceProof(Password, Id, Url);
    const std::string second = MakeFurtherInstanceProof(Password, Id, Url);
    // Just the nonce halves are compared: the inputs are identical, so the nonce is what has to
    // differ.
    EXPECT_NE(first.substr(0, 64), second.substr(0, 64));
    EXPECT_TRUE(IsFurtherInstanceProofValid(second, Password, Id, Url));
}

} // namespace
} // namespace Vantrel::Shared
