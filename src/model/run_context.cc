/*
 * Implements the collection's storage and its singly linked list. Entries come from a deque, whose
 * elements keep their addresses as it grows, and are recycled through a free list; texts are
 * copied into 256 KiB blocks. append and unlinkAfter keep head and tail consistent, and an
 * unlinked entry goes back through release.
 */
#include "model/run_context.h"

#include "model/date_text.h"

#include <cstring>
#include <ctime>

namespace kv {

FileEntry* Collection::newEntry() {
  if (!freeEntries_.empty()) {
    FileEntry* e = freeEntries_.back();
    freeEntries_.pop_back();
    *e = FileEntry{};
    return e;
  }
  return &entries_.emplace_back();
}

FileEntry* Collection::unlinkAfter(FileEntry* prev) {
  FileEntry* e = prev ? prev->next : head;
  if (!e) return nullptr;
  if (prev)
    prev->next = e->next;
  else
    head = e->next;
  // Removing the last entry moves tail back to prev, or to null when the list empties.
  if (tail == e) tail = prev;
  e->next = nullptr;
  return e;
}

void Collection::release(FileEntry* e) {
  if (e) freeEntries_.push_back(e);
}

char* Collection::newText(const char* text, size_t n) {
  constexpr size_t kBlock = 256 * 1024;
  if (n + 1 > blockLeft_) {
    // A text longer than 64 KiB gets an exact-size block of its own and leaves the current block's
    // room untouched; a shorter text that does not fit starts a fresh 256 KiB block, abandoning
    // the old block's remainder.
    size_t size = n + 1 > kBlock / 4 ? n + 1 : kBlock;
    blocks_.push_back(std::make_unique<char[]>(size));
    if (size == n + 1) {
      char* p = blocks_.back().get();
      std::memcpy(p, text, n);
      p[n] = '\0';
      return p;
    }
    blockPos_ = blocks_.back().get();
    blockLeft_ = size;
  }
  char* p = blockPos_;
  std::memcpy(p, text, n);
  p[n] = '\0';
  blockPos_ += n + 1;
  blockLeft_ -= n + 1;
  return p;
}

void Collection::setName(FileEntry& e, std::string_view name, bool lossy) {
  if (name.size() <= EntryName::kInlineMax)
    e.name.setInline(name, lossy);
  else
    e.name.setStored(newText(name.data(), name.size()), lossy);
}

void Collection::append(FileEntry** areaHead, FileEntry* chain) {
  if (!chain) return;
  if (areaHead && !*areaHead) *areaHead = chain;
  if (tail)
    tail->next = chain;
  else
    head = chain;
  FileEntry* e = chain;
  while (e->next) e = e->next;
  tail = e;
}

const char* RunContext::refreshTimeText() {
  copyText(settings.runTimeText, stampText(host.now()));
  return settings.runTimeText;
}

}  // namespace kv
