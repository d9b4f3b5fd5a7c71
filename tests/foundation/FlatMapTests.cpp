#include <gtest/gtest.h>

#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/foundation/FlatMap.hpp"
#include "platform/foundation/PropertyList.hpp"

using platform::FlatMap;

namespace {

using Flat = FlatMap<std::string, int>;
using Tree = std::map<std::string, int>;

void expectSame(const Flat& flat, const Tree& tree) {
    ASSERT_EQ(flat.size(), tree.size());
    auto t = tree.begin();
    for (const auto& [key, value] : flat) {
        EXPECT_EQ(key, t->first);
        EXPECT_EQ(value, t->second);
        ++t;
    }
}

// One step applied to both maps; the step's own result must agree too.
struct Step {
    const char* what;
    std::string key;
    int value;
};

void apply(const Step& step, Flat& flat, Tree& tree) {
    const std::string what = step.what;
    SCOPED_TRACE(what + " " + step.key);
    if (what == "insert") {
        auto [f, fIn] = flat.insert({step.key, step.value});
        auto [t, tIn] = tree.insert({step.key, step.value});
        EXPECT_EQ(fIn, tIn);
        EXPECT_EQ(f->second, t->second);
    } else if (what == "emplace") {
        auto [f, fIn] = flat.emplace(step.key, step.value);
        auto [t, tIn] = tree.emplace(step.key, step.value);
        EXPECT_EQ(fIn, tIn);
        EXPECT_EQ(f->second, t->second);
    } else if (what == "try_emplace") {
        EXPECT_EQ(flat.try_emplace(step.key, step.value).second, tree.try_emplace(step.key, step.value).second);
    } else if (what == "assign") {
        EXPECT_EQ(flat.insert_or_assign(step.key, step.value).second,
                  tree.insert_or_assign(step.key, step.value).second);
    } else if (what == "subscript") {
        flat[step.key] += step.value;
        tree[step.key] += step.value;
    } else if (what == "erase") {
        EXPECT_EQ(flat.erase(step.key), tree.erase(step.key));
    } else if (what == "eraseAt") {
        auto f = flat.find(step.key);
        auto t = tree.find(step.key);
        ASSERT_EQ(f == flat.end(), t == tree.end());
        if (f == flat.end()) return;
        auto fNext = flat.erase(f);
        auto tNext = tree.erase(t);
        ASSERT_EQ(fNext == flat.end(), tNext == tree.end());
        if (fNext != flat.end()) {
            EXPECT_EQ(fNext->first, tNext->first);
        }
    } else {
        FAIL() << "unknown step";
    }
    EXPECT_EQ(flat.contains(step.key), tree.contains(step.key));
    EXPECT_EQ(flat.count(step.key), tree.count(step.key));
    expectSame(flat, tree);
}

TEST(FlatMapTests, BehavesAsAnOrderedMapStepByStep) {
    const std::vector<std::vector<Step>> scripts = {
        // Keys arriving out of order end in ascending order, as bytes compare.
        {{"insert", "m", 1}, {"insert", "a", 2}, {"insert", "z", 3}, {"insert", "B", 4}, {"insert", "", 5}},
        // A repeated insert keeps the first value; insert_or_assign replaces it.
        {{"insert", "k", 1}, {"insert", "k", 2}, {"emplace", "k", 3}, {"try_emplace", "k", 4}, {"assign", "k", 5}},
        // operator[] inserts a zero value, then adds to what is there.
        {{"subscript", "b", 0}, {"subscript", "a", 7}, {"subscript", "a", 1}, {"subscript", "c", 2}},
        // Erasing by key and by position, present and absent, first, middle and last.
        {{"insert", "a", 1},
         {"insert", "b", 2},
         {"insert", "c", 3},
         {"insert", "d", 4},
         {"erase", "x", 0},
         {"erase", "b", 0},
         {"eraseAt", "a", 0},
         {"eraseAt", "d", 0},
         {"eraseAt", "q", 0},
         {"erase", "c", 0},
         {"insert", "c", 9}},
        // Keys sharing a prefix, multi-byte text.
        {{"insert", "ab", 1}, {"insert", "a", 2}, {"insert", "abc", 3}, {"insert", "\xc3\xa9", 4}, {"insert", "b", 5}},
    };
    for (const auto& script : scripts) {
        Flat flat;
        Tree tree;
        for (const auto& step : script) apply(step, flat, tree);
    }
}

// Many random steps over a few keys, against std::map (fixed seed: the same run each time).
TEST(FlatMapTests, RandomStepsAgreeWithStdMap) {
    const char* const whats[] = {"insert", "emplace", "try_emplace", "assign", "subscript", "erase", "eraseAt"};
    std::mt19937 random(29);
    Flat flat;
    Tree tree;
    for (int i = 0; i < 2000; ++i) {
        Step step{whats[random() % 7], std::string(1, static_cast<char>('a' + random() % 12)),
                  static_cast<int>(random() % 100)};
        apply(step, flat, tree);
        if (HasFailure()) return;
    }
}

TEST(FlatMapTests, BulkEntriesSortOnceAndKeepTheChosenOfARepeatedKey) {
    const Flat fromList{{"c", 1}, {"a", 2}, {"c", 3}, {"b", 4}, {"a", 5}};
    const Tree treeFromList{{"c", 1}, {"a", 2}, {"c", 3}, {"b", 4}, {"a", 5}};
    expectSame(fromList, treeFromList);

    const std::vector<std::pair<std::string, int>> entries{{"c", 1}, {"a", 2}, {"c", 3}, {"b", 4}, {"a", 5}, {"c", 6}};
    expectSame(Flat(entries.begin(), entries.end()), Tree(entries.begin(), entries.end()));
    expectSame(Flat::fromEntries(entries, Flat::Repeated::keepFirst), Tree{{"a", 2}, {"b", 4}, {"c", 1}});
    expectSame(Flat::fromEntries(entries, Flat::Repeated::keepLast), Tree{{"a", 5}, {"b", 4}, {"c", 6}});
    expectSame(Flat::fromEntries({{"x", 1}, {"x", 2}, {"x", 3}}, Flat::Repeated::keepLast), Tree{{"x", 3}});
    expectSame(Flat::fromEntries({{"a", 1}, {"b", 2}}, Flat::Repeated::keepLast), Tree{{"a", 1}, {"b", 2}});
    expectSame(Flat::fromEntries({}, Flat::Repeated::keepLast), Tree{});
}

TEST(FlatMapTests, LookupEqualityAndValueSemantics) {
    Flat map{{"a", 1}, {"b", 2}};
    EXPECT_EQ(map.at("b"), 2);
    EXPECT_THROW(map.at("c"), std::out_of_range);
    EXPECT_THROW(std::as_const(map).at(""), std::out_of_range);
    EXPECT_EQ(map.find(std::string_view("a"))->second, 1);
    EXPECT_EQ(map.find("ab"), map.end());

    Flat copy = map;
    EXPECT_EQ(copy, map);
    copy["b"] = 3;
    EXPECT_NE(copy, map);
    EXPECT_EQ(map.at("b"), 2);
    EXPECT_NE(map, (Flat{{"a", 1}}));
    EXPECT_EQ(map, (Flat{{"b", 2}, {"a", 1}}));

    Flat moved = std::move(copy);
    EXPECT_EQ(moved.size(), 2u);
    moved.clear();
    EXPECT_TRUE(moved.empty());
}

// Dictionaries nest inside property lists and compare through them.
TEST(FlatMapTests, PropertyListDictionariesNestAndCompare) {
    using platform::PlistDictionary;
    using platform::PropertyList;
    PlistDictionary inner{{"y", 1}, {"x", "text"}};
    PlistDictionary outer{{"inner", inner}, {"list", platform::PlistArray{inner, 2.5}}};
    outer["inner"] = PlistDictionary{{"x", "text"}, {"y", 1}};
    EXPECT_EQ(PropertyList(outer), PropertyList(PlistDictionary{{"list", platform::PlistArray{inner, 2.5}}, {"inner", inner}}));
    EXPECT_EQ(outer.begin()->first, "inner");
    EXPECT_EQ(outer.at("inner").dictionaryValue()->begin()->first, "x");
    EXPECT_NE(PropertyList(outer), PropertyList(inner));
}

}  // namespace
