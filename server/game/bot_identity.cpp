/*
 * Makes up the person a practice player appears to be. One generator, seeded from the room seed
 * and the ordinal, feeds the draws in a fixed order: gender, culture, name, portrait, country,
 * level. Adding, dropping or moving a draw therefore changes the people that existing seeds give.
 * The name search may leave the chosen culture when its names are used up, so the country is taken
 * from the culture the name came from. Nothing is kept between calls except the constant table of
 * cultures.
 */
#include "bot_identity.h"

#include <algorithm>
#include <array>
#include <random>
#include <string_view>

namespace gt::game {

namespace {

// Names as people of each culture write them at a game table (Russians mostly by the familiar form),
// and countries where they are at home.
struct Culture {
    std::string_view lang;
    std::vector<std::string_view> men;
    std::vector<std::string_view> women;
    std::vector<std::string_view> countries;
};

// The position in this array is the culture number the other functions pass around, so "ru" is 2.
// The views point at string literals and stay valid for the whole run.
const std::array<Culture, 5>& cultures() {
    static const std::array<Culture, 5> all = {{
        {"ar",
         {"عمر", "يوسف", "خالد", "كريم", "سامي", "طارق", "حسن", "زياد", "فارس", "ماجد"},
         {"ليلى", "سارة", "نور", "هالة", "ريم", "دانة", "سلمى", "لينا", "مريم", "رنا"},
         {"sa", "ae", "eg", "jo", "ma", "iq", "kw", "lb", "tn", "dz", "qa", "om"}},
        {"en",
         {"Jack", "Liam", "Noah", "Oliver", "Ethan", "Owen", "Leo", "Harry", "Sam", "Ben"},
         {"Emma", "Olivia", "Chloe", "Grace", "Ruby", "Amy", "Lucy", "Ella", "Kate", "Zoe"},
         {"us", "gb", "ca", "au", "ie"}},
        {"ru",
         {"Дима", "Ваня", "Артём", "Макс", "Паша", "Олег", "Егор", "Илья", "Антон", "Лёша"},
         {"Аня", "Оля", "Маша", "Ксюша", "Вера", "Даша", "Алина", "Катя", "Ира", "Юля"},
         {"ru", "kz", "by"}},
        {"tr",
         {"Emre", "Mert", "Can", "Burak", "Kerem", "Arda", "Efe", "Onur", "Murat", "Selim"},
         {"Elif", "Zeynep", "Ayşe", "Defne", "Ece", "Selin", "Melis", "Derya", "Esra", "Merve"},
         {"tr", "az"}},
        {"de",
         {"Jonas", "Lukas", "Felix", "Paul", "Moritz", "Finn", "Jan", "Tim", "Niklas", "Erik"},
         {"Lena", "Hanna", "Mia", "Lea", "Marie", "Sophie", "Clara", "Greta", "Jana", "Frieda"},
         {"de", "at", "ch"}},
    }};
    return all;
}

// The room's own culture seats more than half of its practice players; the rest come from all over.
constexpr double OWN_CULTURE = 0.6;

// Both ends of the distribution are included, hence n - 1. n must be at least 1, since 0 would
// wrap round to the largest size_t.
std::size_t uniform(std::mt19937_64& rng, std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
}

// A room language without a culture here gives each of the five the same chance. With one, its own
// culture has 0.6 and each of the other four 0.1.
std::size_t culture_for(std::mt19937_64& rng, std::string_view lang) {
    const auto& all = cultures();
    std::size_t own = all.size();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].lang == lang) own = i;
    if (own == all.size()) return uniform(rng, all.size());
    if (std::uniform_real_distribution<double>(0.0, 1.0)(rng) < OWN_CULTURE) return own;
    const std::size_t other = uniform(rng, all.size() - 1);
    // Closes the gap left by the room's own culture: with own = 2, the draws 0, 1, 2, 3 become 0,
    // 1, 3, 4.
    return other < own ? other : other + 1;
}

bool contains(const std::vector<std::string>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

struct Named {
    std::string name;
    std::size_t culture = 0; // where the name is from, for the country
};

// A name of that gender nobody at the table has: from the chosen culture when it has one left,
// else from the next culture that does.
Named free_name(std::mt19937_64& rng, std::size_t culture, bool woman, const TableSeen& table,
                std::uint64_t ordinal) {
    const auto& all = cultures();
    for (std::size_t k = 0; k < all.size(); ++k) {
        // Wraps round the table: from culture 3 the search goes 3, 4, 0, 1, 2.
        const std::size_t at = (culture + k) % all.size();
        const auto& names = woman ? all[at].women : all[at].men;
        std::vector<std::string_view> left;
        for (auto n : names)
            if (!contains(table.names, n)) left.push_back(n);
        if (!left.empty()) return {std::string(left[uniform(rng, left.size())]), at};
    }
    // More seats than names: a numbered one stays unique.
    const std::string name(woman ? all[culture].women.front() : all[culture].men.front());
    // Ends because the table holds finitely many names. With ordinal 61 the first try is "Jack
    // 61", then "Jack 62" if that is seated.
    for (std::uint64_t n = ordinal;; ++n) {
        std::string numbered = name + " " + std::to_string(n);
        if (!contains(table.names, numbered)) return {std::move(numbered), culture};
    }
}

// Men draw from 1, 3, up to 15 and women from 2, 4, up to 14. When each portrait of the gender is
// taken, the draw goes over all of them again.
int portrait_for(std::mt19937_64& rng, bool woman, const std::vector<int>& taken) {
    std::vector<int> mine;
    std::vector<int> free;
    for (int p = woman ? 2 : 1; p <= PORTRAITS; p += 2) {
        mine.push_back(p);
        if (std::find(taken.begin(), taken.end(), p) == taken.end()) free.push_back(p);
    }
    const auto& from = free.empty() ? mine : free;
    return from[uniform(rng, from.size())];
}

// Takes its own copy, because clamping and nth_element change the list. Without humans the middle
// is 1 and the result lies between 1 and 3.
int level_near(std::mt19937_64& rng, std::vector<int> levels) {
    int middle = 1;
    if (!levels.empty()) {
        for (int& l : levels)
            l = std::clamp(l, 1, MAX_LEVEL);
        // For an even count this is the upper of the two middle levels: 10, 20, 30, 40 gives 30.
        const auto mid = levels.begin() + static_cast<std::ptrdiff_t>(levels.size() / 2);
        std::nth_element(levels.begin(), mid, levels.end());
        middle = *mid;
    }
    // Middle 40 gives 35 to 45. Below 24 the spread stays at 2, so low tables still vary.
    const int spread = std::max(2, middle / 8);
    const int level = middle + std::uniform_int_distribution<int>(-spread, spread)(rng);
    return std::clamp(level, 1, MAX_LEVEL);
}

} // namespace

BotPerson make_bot_person(std::uint64_t room_seed, std::uint64_t ordinal, const TableSeen& table) {
    // seed_seq keeps 32 bits of each value, so both numbers go in as halves; otherwise their upper
    // bits would be lost.
    std::seed_seq seeds{static_cast<std::uint32_t>(room_seed), static_cast<std::uint32_t>(room_seed >> 32),
                        static_cast<std::uint32_t>(ordinal), static_cast<std::uint32_t>(ordinal >> 32)};
    std::mt19937_64 rng(seeds);
    const bool woman = uniform(rng, 2) == 1;
    Named named = free_name(rng, culture_for(rng, table.lang), woman, table, ordinal);
    BotPerson person;
    person.name = std::move(named.name);
    person.gender = woman ? "f" : "m";
    person.avatar = portrait_for(rng, woman, table.portraits);
    const auto& countries = cultures()[named.culture].countries;
    person.country = std::string(countries[uniform(rng, countries.size())]);
    person.level = level_near(rng, table.human_levels);
    return person;
}

// The arithmetic wraps on purpose. Each step can be undone, so two serials under one engine seed
// cannot give the same room seed.
std::uint64_t room_seed(std::uint64_t engine_seed, std::uint64_t serial) {
    // splitmix64 of the pair.
    std::uint64_t z = engine_seed + serial * 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

} // namespace gt::game
