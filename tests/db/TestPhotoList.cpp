#include "db/CPhotoList.h"

#include <gtest/gtest.h>

// One rule for every reader of a patient's list: it ends at its first empty element, and names
// compare without regard to letter case.
TEST(PhotoList, ReadAddAndRemove)
{
    struct SCase
    {
        const char* stored;
        const char* add;    // nullptr: nothing
        const char* remove; // nullptr: nothing
        const char* result;
        int count;
    };
    const SCase cases[] = {
        {"a.jpg,b.jpg,", nullptr, "A.JPG", "b.jpg,", 1},
        {"a.jpg,,b.jpg,", nullptr, "x.jpg", "a.jpg,", 1},
        {"a.jpg,", nullptr, "a.jpg", "", 0},
        {"", nullptr, "a.jpg", "", 0},
        {"a.jpg,b.jpg", nullptr, "c.jpg", "a.jpg,b.jpg,", 2},
        {"a.jpg,a.jpg,b.jpg,", nullptr, "a.jpg", "b.jpg,", 1},
        {",a.jpg,", nullptr, nullptr, "", 0},
        {"a.jpg,", "b.jpg", nullptr, "a.jpg,b.jpg,", 2},
        {"a.jpg,", "A.jpg", nullptr, "a.jpg,", 1},
        // What follows an empty element was never read: a photo named there is listed anew.
        {"a.jpg,,b.jpg,", "b.jpg", nullptr, "a.jpg,b.jpg,", 2},
        {"", "x,y.jpg", nullptr, "", 0},
        {"", "", nullptr, "", 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " +" + (c.add ? c.add : "") + " -" + (c.remove ? c.remove : ""));
        CPhotoList list{QLatin1String(c.stored)};
        if (c.add)
            list.Add(QLatin1String(c.add));
        if (c.remove)
            list.Remove(QLatin1String(c.remove));
        EXPECT_EQ(list.ToString(), QLatin1String(c.result));
        EXPECT_EQ(list.Size(), c.count);
    }
    const CPhotoList list(QStringLiteral("IMG_1.JPG,b.jpg,"));
    EXPECT_TRUE(list.Contains(QStringLiteral("img_1.jpg")));
    EXPECT_FALSE(list.Contains(QStringLiteral("img_1")));
    EXPECT_EQ(list.Names(), (QStringList{QStringLiteral("IMG_1.JPG"), QStringLiteral("b.jpg")}));
}
