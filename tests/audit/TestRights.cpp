/*
 * Tests the role model: stored account flags map to roles and back, each role allows only its
 * rights, and a session account refuses everything until a login gives it a role. After LogOff it
 * refuses again.
 */
#include "audit/CRights.h"
#include "audit/CSessionAccount.h"

#include <gtest/gtest.h>

TEST(Rights, StoredFlagsKeepTheirMeaning)
{
    // 1 was the administrator and 0 every other account before roles existed.
    EXPECT_EQ(CRights::RoleOfFlag(1), CRights::Administrator);
    EXPECT_EQ(CRights::RoleOfFlag(0), CRights::Dentist);
    EXPECT_EQ(CRights::RoleOfFlag(7), CRights::Dentist) << "an unknown flag is an ordinary account";
    // Every role must survive the round trip through its stored flag.
    for (int role = 0; role < CRights::RoleCount; ++role) {
        const auto r = static_cast<CRights::ERole>(role);
        EXPECT_EQ(CRights::RoleOfFlag(CRights::FlagOfRole(r)), r);
    }
}

TEST(Rights, EachRoleHasItsLimits)
{
    // The administrator must have every right.
    for (int right = 0; right < CRights::RightCount; ++right)
        EXPECT_TRUE(CRights::Allows(CRights::Administrator, static_cast<CRights::ERight>(right)));
    EXPECT_TRUE(CRights::Allows(CRights::Dentist, CRights::DeletePhotos));
    EXPECT_TRUE(CRights::Allows(CRights::Dentist, CRights::ExportPrint));
    EXPECT_FALSE(CRights::Allows(CRights::Dentist, CRights::ManageAccounts));
    EXPECT_FALSE(CRights::Allows(CRights::Dentist, CRights::ReadAudit));
    EXPECT_TRUE(CRights::Allows(CRights::Assistant, CRights::TakePhotos));
    EXPECT_FALSE(CRights::Allows(CRights::Assistant, CRights::DeletePhotos));
    EXPECT_FALSE(CRights::Allows(CRights::Assistant, CRights::ExportPrint));
}

// A session with nobody logged in refuses even viewing photos. An allowed right gives an empty
// refusal text, and a refused right gives a text naming the role.
TEST(Rights, NobodyLoggedInMayDoNothing)
{
    CSessionAccount account;
    EXPECT_FALSE(account.Allows(CRights::ViewPhotos));
    account.LogIn(QStringLiteral("amy"), QStringLiteral("Amy"), CRights::Assistant);
    EXPECT_TRUE(account.Refusal(CRights::ViewPhotos).isEmpty());
    EXPECT_TRUE(account.Refusal(CRights::DeletePhotos).contains(CRights::RoleName(CRights::Assistant)));
    account.LogOff();
    EXPECT_FALSE(account.Allows(CRights::ViewPhotos));
}
