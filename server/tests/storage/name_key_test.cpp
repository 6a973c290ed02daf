#include "storage/name_key.h"

#include <gtest/gtest.h>

using gt::storage::name_key;

TEST(NameKey, FoldsTheCasesOfOurPlayersScripts) {
    struct Case {
        const char* name;
        const char* key;
    };
    const Case cases[] = {
        {"Sara", "sara"},
        {"ÖZLEM", "özlem"},
        {"Çağrı", "çağrı"},
        {"İPEK", "ipek"},
        {"ĞÜŞ", "ğüş"},
        {"Łukasz", "łukasz"},
        {"Сергей", "сергей"},
        {"ЁЛКА", "ёлка"},
        {"ΑΘΗΝΑ", "αθηνα"},
        {"نور", "نور"},
        {"x×y", "x×y"},
        {"Ÿves", "ÿves"},
        {"MÜLLER_99", "müller_99"},
        {"🙂Ab", "🙂ab"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(name_key(c.name), c.key) << c.name;
}
