#pragma once
// An ordered map kept as one sorted vector of key/value pairs: the interface and the
// iteration order of std::map (ascending, unique keys), one allocation for all
// entries instead of one per entry. For the many small maps that are built whole,
// read, copied and sent (property-list dictionaries).
//
// Unlike std::map, inserting or erasing moves entries: references, pointers and
// iterators to entries are valid only until the next insert or erase on the same map.
// A key must not be changed through an iterator. Plain value; no locking.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

template <class Key, class Value, class Compare = std::less<>>
class FlatMap {
public:
    using key_type = Key;
    using mapped_type = Value;
    using value_type = std::pair<Key, Value>;
    using key_compare = Compare;
    using size_type = std::size_t;
    using container_type = std::vector<value_type>;
    using iterator = typename container_type::iterator;
    using const_iterator = typename container_type::const_iterator;
    using reverse_iterator = typename container_type::reverse_iterator;
    using const_reverse_iterator = typename container_type::const_reverse_iterator;

    // Which entry a key given twice keeps when entries are taken in bulk.
    enum class Repeated { keepFirst, keepLast };

    FlatMap() = default;
    FlatMap(std::initializer_list<value_type> entries) : entries_(entries) { settle(Repeated::keepFirst); }
    template <class InputIt>
    FlatMap(InputIt first, InputIt last) : entries_(first, last) {
        settle(Repeated::keepFirst);
    }

    // Takes entries in any order in one step (sorted once; already sorted entries are
    // only checked). std::map's insert keeps the first of a repeated key; assigning
    // through operator[] keeps the last: the caller says which it wants.
    static FlatMap fromEntries(container_type entries, Repeated repeated) {
        FlatMap map;
        map.entries_ = std::move(entries);
        map.settle(repeated);
        return map;
    }

    FlatMap& operator=(std::initializer_list<value_type> entries) {
        entries_.assign(entries);
        settle(Repeated::keepFirst);
        return *this;
    }

    iterator begin() noexcept { return entries_.begin(); }
    iterator end() noexcept { return entries_.end(); }
    const_iterator begin() const noexcept { return entries_.begin(); }
    const_iterator end() const noexcept { return entries_.end(); }
    const_iterator cbegin() const noexcept { return entries_.cbegin(); }
    const_iterator cend() const noexcept { return entries_.cend(); }
    reverse_iterator rbegin() noexcept { return entries_.rbegin(); }
    reverse_iterator rend() noexcept { return entries_.rend(); }
    const_reverse_iterator rbegin() const noexcept { return entries_.rbegin(); }
    const_reverse_iterator rend() const noexcept { return entries_.rend(); }

    bool empty() const noexcept { return entries_.empty(); }
    size_type size() const noexcept { return entries_.size(); }
    void clear() noexcept { entries_.clear(); }
    void reserve(size_type count) { entries_.reserve(count); }
    void swap(FlatMap& other) noexcept { entries_.swap(other.entries_); }
    friend void swap(FlatMap& a, FlatMap& b) noexcept { a.swap(b); }

    template <class K>
    iterator lower_bound(const K& key) {
        return std::lower_bound(entries_.begin(), entries_.end(), key, KeyBefore{});
    }
    template <class K>
    const_iterator lower_bound(const K& key) const {
        return std::lower_bound(entries_.begin(), entries_.end(), key, KeyBefore{});
    }
    template <class K>
    iterator upper_bound(const K& key) {
        return std::upper_bound(entries_.begin(), entries_.end(), key, KeyAfter{});
    }
    template <class K>
    const_iterator upper_bound(const K& key) const {
        return std::upper_bound(entries_.begin(), entries_.end(), key, KeyAfter{});
    }

    template <class K>
    iterator find(const K& key) {
        auto at = lower_bound(key);
        return at != end() && !Compare{}(key, at->first) ? at : end();
    }
    template <class K>
    const_iterator find(const K& key) const {
        auto at = lower_bound(key);
        return at != end() && !Compare{}(key, at->first) ? at : end();
    }
    template <class K>
    bool contains(const K& key) const {
        return find(key) != end();
    }
    template <class K>
    size_type count(const K& key) const {
        return contains(key) ? 1 : 0;
    }

    template <class K>
    Value& at(const K& key) {
        auto found = find(key);
        if (found == end()) throw std::out_of_range("FlatMap::at: no such key");
        return found->second;
    }
    template <class K>
    const Value& at(const K& key) const {
        auto found = find(key);
        if (found == end()) throw std::out_of_range("FlatMap::at: no such key");
        return found->second;
    }

    Value& operator[](const Key& key) { return try_emplace(key).first->second; }
    Value& operator[](Key&& key) { return try_emplace(std::move(key)).first->second; }

    // Inserts only when the key is absent; the existing entry is left as it is.
    template <class K, class... Args>
    std::pair<iterator, bool> try_emplace(K&& key, Args&&... args) {
        auto at = lower_bound(key);
        if (at != end() && !Compare{}(key, at->first)) return {at, false};
        at = entries_.emplace(at, std::piecewise_construct, std::forward_as_tuple(std::forward<K>(key)),
                              std::forward_as_tuple(std::forward<Args>(args)...));
        return {at, true};
    }
    template <class K, class... Args>
    iterator try_emplace(const_iterator, K&& key, Args&&... args) {
        return try_emplace(std::forward<K>(key), std::forward<Args>(args)...).first;
    }

    template <class K, class V>
    std::pair<iterator, bool> insert_or_assign(K&& key, V&& value) {
        auto [at, inserted] = try_emplace(std::forward<K>(key), std::forward<V>(value));
        if (!inserted) at->second = std::forward<V>(value);
        return {at, inserted};
    }

    std::pair<iterator, bool> insert(const value_type& entry) { return try_emplace(entry.first, entry.second); }
    std::pair<iterator, bool> insert(value_type&& entry) {
        auto at = lower_bound(entry.first);
        if (at != end() && !Compare{}(entry.first, at->first)) return {at, false};
        return {entries_.insert(at, std::move(entry)), true};
    }
    template <class P>
        requires std::is_constructible_v<value_type, P&&>
    std::pair<iterator, bool> insert(P&& entry) {
        return insert(value_type(std::forward<P>(entry)));
    }
    iterator insert(const_iterator, const value_type& entry) { return insert(entry).first; }
    iterator insert(const_iterator, value_type&& entry) { return insert(std::move(entry)).first; }
    template <class InputIt>
    void insert(InputIt first, InputIt last) {
        for (; first != last; ++first) insert(*first);
    }
    void insert(std::initializer_list<value_type> entries) { insert(entries.begin(), entries.end()); }

    template <class... Args>
    std::pair<iterator, bool> emplace(Args&&... args) {
        return insert(value_type(std::forward<Args>(args)...));
    }
    template <class... Args>
    iterator emplace_hint(const_iterator, Args&&... args) {
        return emplace(std::forward<Args>(args)...).first;
    }

    iterator erase(const_iterator at) { return entries_.erase(at); }
    iterator erase(iterator at) { return entries_.erase(at); }
    iterator erase(const_iterator first, const_iterator last) { return entries_.erase(first, last); }
    template <class K>
        requires(!std::is_convertible_v<K, const_iterator> && !std::is_convertible_v<K, iterator>)
    size_type erase(const K& key) {
        auto found = find(key);
        if (found == end()) return 0;
        entries_.erase(found);
        return 1;
    }

    friend bool operator==(const FlatMap& a, const FlatMap& b) { return a.entries_ == b.entries_; }

private:
    struct KeyBefore {
        template <class K>
        bool operator()(const value_type& entry, const K& key) const {
            return Compare{}(entry.first, key);
        }
    };
    struct KeyAfter {
        template <class K>
        bool operator()(const K& key, const value_type& entry) const {
            return Compare{}(key, entry.first);
        }
    };

    // Orders the entries and drops repeated keys. Entries that come in order (as an
    // encoder writes them) cost one pass.
    void settle(Repeated repeated) {
        auto keyLess = [](const value_type& a, const value_type& b) { return Compare{}(a.first, b.first); };
        auto sameKey = [](const value_type& a, const value_type& b) {
            return !Compare{}(a.first, b.first) && !Compare{}(b.first, a.first);
        };
        if (std::adjacent_find(entries_.begin(), entries_.end(), [&](const value_type& a, const value_type& b) {
                return !keyLess(a, b);
            }) == entries_.end())
            return;
        std::stable_sort(entries_.begin(), entries_.end(), keyLess);
        if (repeated == Repeated::keepFirst) {
            entries_.erase(std::unique(entries_.begin(), entries_.end(), sameKey), entries_.end());
            return;
        }
        // Keep the last of each run of equal keys: compact from the back.
        auto kept = entries_.rbegin();
        for (auto next = entries_.rbegin(); next != entries_.rend(); ++next) {
            if (next == entries_.rbegin() || !sameKey(*next, *kept)) {
                if (next != entries_.rbegin()) ++kept;
                if (next != kept) *kept = std::move(*next);
            }
        }
        entries_.erase(entries_.begin(), kept.base() - 1);
    }

    container_type entries_;
};

}  // namespace platform
