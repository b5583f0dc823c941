/*
 * Two tables share the lower-cased key name: bindings_ holds a key's current point, fingerIds_ the
 * finger number it was given. Unbinding or clearing empties only the first, so a key bound again
 * later presses with the same finger.
 */
#include "director/KeyTouchMap.h"

namespace rl {

KeyTouchMap& KeyTouchMap::instance() {
    static KeyTouchMap map;
    return map;
}

std::string KeyTouchMap::normalise(const std::string& key) {
    std::string k = key;
    for (char& c : k)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return k;
}

void KeyTouchMap::bind(const std::string& key, Vec2 designPoint) {
    // Counting before use makes the first generation 1, which leaves 0 to mean unbound.
    bindings_[normalise(key)] = {designPoint, ++lastGeneration_};
    ++changes_;
}

void KeyTouchMap::unbind(const std::string& key) {
    if (bindings_.erase(normalise(key))) ++changes_;
}

void KeyTouchMap::clear() {
    if (bindings_.empty()) return;
    bindings_.clear();
    ++changes_;
}

bool KeyTouchMap::lookup(const std::string& key, Vec2& designPoint) const {
    auto it = bindings_.find(normalise(key));
    if (it == bindings_.end()) return false;
    designPoint = it->second.point;
    return true;
}

unsigned KeyTouchMap::generationOf(const std::string& key) const {
    auto it = bindings_.find(normalise(key));
    return it == bindings_.end() ? 0 : it->second.generation;
}

int KeyTouchMap::fingerIdFor(const std::string& key) {
    std::string k = normalise(key);
    auto it = fingerIds_.find(k);
    if (it != fingerIds_.end()) return it->second;
    // The table's size gives the next number, 1000 then 1001, so erasing entries would hand out
    // duplicates.
    int id = kFirstFingerId + static_cast<int>(fingerIds_.size());
    fingerIds_[k] = id;
    return id;
}

}  // namespace rl
