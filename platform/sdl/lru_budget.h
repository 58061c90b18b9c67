#pragma once
// Textures kept by key up to a byte budget; the least recently drawn go first, never one drawn
// in the current frame (it may still be needed before the frame ends).
#include <SDL.h>

#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>

namespace sdlwin {

struct CachedTexture {
  SDL_Texture* texture = nullptr;
  SDL_Surface* surface = nullptr;  // pixels waiting to become a texture (measured, not yet drawn)
  int w = 0, h = 0;                // pixels
  long long lastFrame = -1;
};

class TextureLru {
 public:
  explicit TextureLru(size_t budgetBytes) : budget_(budgetBytes) {}
  ~TextureLru() { clear(); }
  TextureLru(const TextureLru&) = delete;
  TextureLru& operator=(const TextureLru&) = delete;

  CachedTexture* find(const std::string& key, long long frame) {
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    order_.splice(order_.begin(), order_, it->second);
    it->second->second.lastFrame = frame;
    return &it->second->second;
  }
  CachedTexture* add(const std::string& key, CachedTexture entry, long long frame) {
    erase(key);
    entry.lastFrame = frame;
    bytes_ += bytesOf(entry);
    order_.emplace_front(key, entry);
    index_[key] = order_.begin();
    trim(frame);
    return &order_.front().second;
  }
  void erase(const std::string& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return;
    release(it->second->second);
    order_.erase(it->second);
    index_.erase(it);
  }
  // Every key that starts with `prefix` (a file and its masked copies).
  void eraseWithPrefix(const std::string& prefix) {
    for (auto it = order_.begin(); it != order_.end();) {
      auto next = std::next(it);
      if (it->first.compare(0, prefix.size(), prefix) == 0) erase(it->first);
      it = next;
    }
  }
  void clear() {
    for (auto& [k, e] : order_) release(e);
    order_.clear();
    index_.clear();
    bytes_ = 0;
  }
  size_t bytes() const { return bytes_; }
  size_t size() const { return order_.size(); }

 private:
  static size_t bytesOf(const CachedTexture& e) { return static_cast<size_t>(e.w) * e.h * 4; }
  void release(CachedTexture& e) {
    bytes_ -= bytesOf(e);
    if (e.texture) SDL_DestroyTexture(e.texture);
    if (e.surface) SDL_FreeSurface(e.surface);
    e = {};
  }
  void trim(long long frame) {
    while (bytes_ > budget_ && !order_.empty() && order_.back().second.lastFrame < frame) {
      index_.erase(order_.back().first);
      release(order_.back().second);
      order_.pop_back();
    }
  }
  size_t budget_;
  size_t bytes_ = 0;
  std::list<std::pair<std::string, CachedTexture>> order_;
  std::unordered_map<std::string, std::list<std::pair<std::string, CachedTexture>>::iterator> index_;
};

}  // namespace sdlwin
