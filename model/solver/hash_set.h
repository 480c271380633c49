// hash_set.h: a small open-addressing hash set that only grows, each key with a value, for the searches' tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qv::solver {

struct Nothing {};

// Hash gives a key's first slot before masking; the table doubles when half full.
template <typename Key, typename Value, typename Hash>
class HashSet {
public:
    // The value kept with k, or null when k is not in the set.
    const Value* find(const Key& k) const
    {
        if (slots_.empty()) return nullptr;
        for (size_t i = Hash{}(k) & mask_;; i = (i + 1) & mask_) {
            const Slot& s = slots_[i];
            if (!s.used) return nullptr;
            if (s.key == k) return &s.value;
        }
    }
    bool has(const Key& k) const { return find(k) != nullptr; }
    // A key already in the set takes the new value.
    void add(const Key& k, const Value& v = {})
    {
        if ((count_ + 1) * 2 > slots_.size()) grow();
        size_t i = Hash{}(k) & mask_;
        while (slots_[i].used) {
            if (slots_[i].key == k) {
                slots_[i].value = v;
                return;
            }
            i = (i + 1) & mask_;
        }
        slots_[i] = {k, v, true};
        ++count_;
    }

private:
    struct Slot {
        Key key{};
        [[no_unique_address]] Value value{};
        bool used = false;
    };
    void grow()
    {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(old.empty() ? 1024 : old.size() * 2, Slot{});
        mask_ = slots_.size() - 1;
        count_ = 0;
        for (const Slot& s : old)
            if (s.used) add(s.key, s.value);
    }
    std::vector<Slot> slots_;
    size_t mask_ = 0, count_ = 0;
};

}  // namespace qv::solver
