/*
 * Turns a level's text into a tree of nodes, edits that tree and writes it back as text. Parse
 * fills the header lines, the tree and the trailing lines, and Text writes them in the same order;
 * fields stay strings throughout, so a value no edit touches keeps its spelling. Edits find a room
 * by id, then a line in it by cell, and return false when they changed nothing. Node pointers last
 * only until a list they point into grows or shrinks, so edits that clear a cell look their room
 * up again afterwards.
 */
#include "editor/EditorDoc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

constexpr size_t maxFields = 24;  // as the loader splits: the last field keeps the rest

// Cuts at single spaces, so two spaces in a row give an empty field between them. Even an empty
// line gives one (empty) field, which is why callers may read the first field without checking the
// size.
std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  while (fields.size() < maxFields) {
    size_t pos = line.find(' ', start);
    if (pos == std::string::npos) {
      fields.push_back(line.substr(start));
      break;
    }
    fields.push_back(line.substr(start, pos - start));
    start = pos + 1;
  }
  return fields;
}

// Fields a line needs before its optional ones.
size_t Needed(EditorDoc::Kind k) {
  // The other methods index fields up to these counts without checking, relying on Parse having
  // refused shorter lines. Block: 0-1 cell, 2 id, 3-4 size, 5-7 colour, 8 zoom, 9 fill, 10 player,
  // 11 possessable, 12 player order, 13 flip, 14 floating, 15 effect. Ref: 0-1 cell, 2 room shown,
  // 3 exit, 4-5 infinite exit and its number, 6-8 infinite enter, its number and room, then 9-14
  // as a block's 10-15. Wall: 0-1 cell, 2 player, 3 possessable, 4 player order. Fields beyond the
  // count are optional and need a size check.
  switch (k) {
    case EditorDoc::Kind::Block: return 16;
    case EditorDoc::Kind::Wall: return 5;
    case EditorDoc::Kind::Floor: return 3;
    case EditorDoc::Kind::Ref: return 15;
  }
  return 0;
}

const char* KindName(EditorDoc::Kind k) {
  switch (k) {
    case EditorDoc::Kind::Block: return "Block";
    case EditorDoc::Kind::Wall: return "Wall";
    case EditorDoc::Kind::Floor: return "Floor";
    case EditorDoc::Kind::Ref: return "Ref";
  }
  return "";
}

using Node = EditorDoc::Node;

// Visits a node before its children, in the order of the text. The callback must not add to or
// erase from the list being walked, since the loop holds a reference into it.
void Walk(std::vector<Node>& nodes, const std::function<void(Node&)>& fn) {
  for (Node& n : nodes) {
    fn(n);
    Walk(n.children, fn);
  }
}
void WalkConst(const std::vector<Node>& nodes, const std::function<void(const Node&)>& fn) {
  for (const Node& n : nodes) {
    fn(n);
    WalkConst(n.children, fn);
  }
}

// Depth first, so when two blocks carry the same id the one written earlier in the text is found.
Node* FindRoom(std::vector<Node>& nodes, int id) {
  for (Node& n : nodes) {
    if (n.kind != EditorDoc::Kind::Block) continue;
    if (EditorDoc::Int(n.f[2]) == id) return &n;
    if (Node* c = FindRoom(n.children, id)) return c;
  }
  return nullptr;
}

// Walls, boxes and references compete for a cell; a floor lies under them and is looked up
// separately.
bool IsBlockKind(const Node& n) { return n.kind != EditorDoc::Kind::Floor; }

}  // namespace

// Text that doesn't start with a number reads as 0 and anything after the number is ignored, so
// "3x" gives 3. No error is reported.
int EditorDoc::Int(const std::string& s) { return (int)std::strtol(s.c_str(), nullptr, 10); }
float EditorDoc::Float(const std::string& s) { return std::strtof(s.c_str(), nullptr); }
// Three significant digits hide the noise of float arithmetic: 0.9f is written "0.9", not
// "0.899999976". CycleShade compares colours as this text, so a change of format here would stop
// it from recognising them.
std::string EditorDoc::FloatText(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3g", (double)v);
  return buf;
}

// Replaces the whole document. On false, `error` holds the line number and the reason, and the
// document is left with the part read so far, so it must not be used as if it were complete. An
// empty text succeeds with no rooms.
bool EditorDoc::Parse(const std::string& text, std::string& error) {
  header.clear();
  top.clear();
  trailing.clear();
  std::vector<std::string> comments;  // waiting for the line they stand before
  bool inHeader = true;
  // The chain of open rooms, as paths of child indices from `top`.
  std::vector<Node*> stack;
  size_t start = 0;
  int number = 0;
  // `<=` lets an empty text, or the empty piece after a final line feed, go through once more.
  // Without a final line feed, `start` ends up one past the size and the loop stops.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    ++number;
    while (!line.empty() && line.back() == '\r') line.pop_back();
    if (inHeader) {
      std::vector<std::string> f = Split(line);
      // The first line whose first field is "#" ends the header. It isn't stored, as Text writes
      // its own.
      if (f[0] == "#") {
        inHeader = false;
        continue;
      }
      if (end == text.size() && line.empty()) break;  // the text's last line feed
      header.push_back(line);
      continue;
    }
    // Lines starting with @ are held back for the next node and, unlike the lines below, close no
    // rooms.
    if (!line.empty() && line[0] == '@') {
      comments.push_back(line);
      continue;
    }
    std::vector<std::string> f = Split(line);
    // The number of leading tabs says how many open rooms the line stands inside. With two rooms
    // open, a line with one tab closes the inner one and becomes a child of the outer. Surplus
    // tabs are harmless: the line goes into the innermost open room.
    size_t depth = 0;
    while (depth < f[0].size() && f[0][depth] == '\t') ++depth;
    while (stack.size() > depth) stack.pop_back();
    std::string kind = f[0].substr(depth);
    Node n;
    if (kind == "Block") n.kind = Kind::Block;
    else if (kind == "Wall") n.kind = Kind::Wall;
    else if (kind == "Floor") n.kind = Kind::Floor;
    else if (kind == "Ref") n.kind = Kind::Ref;
    else {
      // A line the loader passes over is kept as written, in its place (it still closes
      // the rooms its tabs close); an empty line only closes them, as every line is
      // written with its tabs.
      if (!kind.empty()) comments.push_back(line);
      continue;
    }
    // The first piece was the tabs and the kind, so the node's field 0 is the first value after
    // the kind, the x of its cell.
    n.f.assign(f.begin() + 1, f.end());
    if (n.f.size() < Needed(n.kind)) {
      error = std::to_string(number) + ": " + kind + " line with too few fields";
      return false;
    }
    Node* parent = stack.empty() ? nullptr : stack.back();
    // Only blocks may stand at the top level; the code that reads `top[0]` as a room depends on
    // it.
    if (!parent && n.kind != Kind::Block) {
      error = std::to_string(number) + ": " + kind + " line outside any block";
      return false;
    }
    std::vector<Node>& into = parent ? parent->children : top;
    n.before = std::move(comments);
    comments.clear();
    into.push_back(std::move(n));
    if (into.back().kind == Kind::Block) {
      // Pointers into the vectors stay valid: a room only grows while it is the top of
      // the stack, and its children are closed before it grows again.
      stack.push_back(&into.back());
    }
  }
  // Held-back lines with no node after them would otherwise be lost on saving.
  trailing = std::move(comments);
  return true;
}

// Tabs come from the depth in the tree rather than from the text read, so a moved or re-parented
// node is indented correctly. Lines end in a plain line feed even if the file came with carriage
// returns.
std::string EditorDoc::Text() const {
  std::string out;
  for (const std::string& h : header) out += h + "\n";
  out += "#\n";
  std::function<void(const std::vector<Node>&, int)> write = [&](const std::vector<Node>& nodes, int depth) {
    for (const Node& n : nodes) {
      for (const std::string& c : n.before) out += c + "\n";
      out.append((size_t)depth, '\t');
      out += KindName(n.kind);
      for (const std::string& f : n.f) out += " " + f;
      out += "\n";
      write(n.children, depth + 1);
    }
  };
  write(top, 0);
  for (const std::string& c : trailing) out += c + "\n";
  return out;
}

// One room with id 0 and a ring of walls along its border: 5 by 4 gives 14 walls around 6 free
// cells. It has no player yet, so SaveProblem refuses it until one is placed.
EditorDoc EditorDoc::NewLevel(int w, int h) {
  EditorDoc d;
  d.header = {"version 4"};
  Node room;
  room.kind = Kind::Block;
  room.f = {"0", "0", "0", std::to_string(w), std::to_string(h), "0", "0", "0.8", "1", "0", "0", "0", "0", "0", "0", "0"};
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y)
      if (x == 0 || y == 0 || x == w - 1 || y == h - 1)
        room.children.push_back({Kind::Wall, {std::to_string(x), std::to_string(y), "0", "0", "0"}, {}});
  d.top.push_back(std::move(room));
  return d;
}

EditorDoc::Node* EditorDoc::Room(int id) { return FindRoom(top, id); }
// The cast only lets both versions share one search, which changes nothing; the result is const
// again.
const EditorDoc::Node* EditorDoc::Room(int id) const { return FindRoom(const_cast<std::vector<Node>&>(top), id); }

// The main room is the first top-level block, so rooms moved out of a cell must be added behind
// it, never before it. -1 means an empty document.
int EditorDoc::MainRoom() const { return top.empty() ? -1 : Int(top[0].f[2]); }

// Leaves out blocks with the fill field set, as they are solid and have no inside to show.
std::vector<int> EditorDoc::RoomIds() const {
  std::vector<int> ids;
  WalkConst(top, [&](const Node& n) {
    if (n.kind == Kind::Block && !Bool(n.f[9])) ids.push_back(Int(n.f[2]));
  });
  return ids;
}

// One above the highest id, counting solid boxes too since they also hold ids. Gaps are not
// reused: ids 0, 2 and 5 give 6.
int EditorDoc::NextRoomId() const {
  int next = 0;
  WalkConst(top, [&](const Node& n) {
    if (n.kind == Kind::Block) next = std::max(next, Int(n.f[2]) + 1);
  });
  return next;
}

// Gives -1 both for a room at the top level and for an id that doesn't exist.
int EditorDoc::ParentOf(int id) const {
  int found = -1;
  std::function<void(const std::vector<Node>&, int)> look = [&](const std::vector<Node>& nodes, int parent) {
    for (const Node& n : nodes) {
      if (n.kind != Kind::Block) continue;
      if (Int(n.f[2]) == id && found < 0) found = parent;
      look(n.children, Int(n.f[2]));
    }
  };
  look(top, -1);
  return found;
}

// Looks through the whole tree, so a reference standing inside the room it shows counts as well.
bool EditorDoc::Referenced(int id) const {
  bool any = false;
  WalkConst(top, [&](const Node& n) {
    if (n.kind == Kind::Ref && Int(n.f[2]) == id) any = true;
  });
  return any;
}

// A floating block belongs to its room but stands in no cell. Its cell fields still hold numbers,
// so each search by cell has to skip it with this test.
bool EditorDoc::Floating(const Node& n) {
  if (n.kind == Kind::Block) return Bool(n.f[14]);
  if (n.kind == Kind::Ref) return Bool(n.f[13]);
  return false;
}

EditorDoc::Node* EditorDoc::BlockAt(int room, int x, int y) {
  Node* r = Room(room);
  if (!r) return nullptr;
  Node* found = nullptr;
  // The last line for a cell takes it, as the loader places them.
  for (Node& n : r->children)
    if (IsBlockKind(n) && !Floating(n) && Int(n.f[0]) == x && Int(n.f[1]) == y) found = &n;
  return found;
}

// Finds the floor even when a block stands on it; of several lines for one cell the last wins, as
// in BlockAt.
EditorDoc::Node* EditorDoc::FloorAt(int room, int x, int y) {
  Node* r = Room(room);
  if (!r) return nullptr;
  Node* found = nullptr;
  for (Node& n : r->children)
    if (n.kind == Kind::Floor && Int(n.f[0]) == x && Int(n.f[1]) == y) found = &n;
  return found;
}

namespace {

bool InRoom(const Node& r, int x, int y) {
  return x >= 0 && y >= 0 && x < EditorDoc::Int(r.f[3]) && y < EditorDoc::Int(r.f[4]);
}

// Takes every block line out of a cell (and its rooms with them); the rooms a reference
// still shows move outside every room instead. Returns whether anything was there.
bool ClearBlocks(EditorDoc& d, Node& room, int x, int y) {
  // Boxes are moved aside first and judged after the loop, once they are out of the tree.
  bool any = false;
  std::vector<Node> keep;
  for (size_t i = 0; i < room.children.size();) {
    Node& n = room.children[i];
    if (IsBlockKind(n) && !EditorDoc::Floating(n) && EditorDoc::Int(n.f[0]) == x && EditorDoc::Int(n.f[1]) == y) {
      any = true;
      if (n.kind == EditorDoc::Kind::Block) keep.push_back(std::move(n));
      room.children.erase(room.children.begin() + (long)i);
    } else {
      ++i;
    }
  }
  // The box is no longer in the tree here, so references inside it don't count: a box shown only
  // from its own inside is dropped.
  for (Node& n : keep) {
    // Is this room (or one nested in it) still shown by a reference?
    bool shown = false;
    // Ids of the box and of every block nested in it. If one of them is still shown, the whole box
    // is kept, not just the nested room.
    std::vector<int> ids;
    Walk(n.children, [&](Node& c) {
      if (c.kind == EditorDoc::Kind::Block) ids.push_back(EditorDoc::Int(c.f[2]));
    });
    ids.push_back(EditorDoc::Int(n.f[2]));
    for (int id : ids)
      if (d.Referenced(id)) shown = true;
    // May reallocate `top`, after which the caller's `room` reference and other node pointers can
    // dangle. Callers therefore fetch the room again before using it.
    if (shown) d.top.push_back(std::move(n));
  }
  return any;
}

}  // namespace

bool EditorDoc::PlaceWall(int room, int x, int y) {
  Node* r = Room(room);
  if (!r || !InRoom(*r, x, y)) return false;
  Node* b = BlockAt(room, x, y);
  // A plain wall is already what was asked for. One marked as player or possessable is replaced by
  // a plain wall.
  if (b && b->kind == Kind::Wall && !Bool(b->f[2]) && !Bool(b->f[3])) return false;
  r = Room(room);
  ClearBlocks(*this, *r, x, y);
  // Clearing the cell may have moved a box to the top level and with it the room this pointer led
  // to.
  r = Room(room);
  r->children.push_back({Kind::Wall, {std::to_string(x), std::to_string(y), "0", "0", "0"}, {}});
  return true;
}

bool EditorDoc::PlaceBox(int room, int x, int y, int w, int h, float hue, float sat, float val) {
  Node* r = Room(room);
  if (!r || !InRoom(*r, x, y)) return false;
  // Taken before the cell is cleared, so the new box never gets the id of the box it replaces:
  // over a box with the highest id 7 it becomes 8.
  int id = NextRoomId();
  // A width or height of 0 or less asks for a solid box, stored as 1 by 1 with the fill field set.
  bool solid = w <= 0 || h <= 0;
  ClearBlocks(*this, *r, x, y);
  r = Room(room);
  Node box{Kind::Block,
           {std::to_string(x), std::to_string(y), std::to_string(id), std::to_string(solid ? 1 : w),
            std::to_string(solid ? 1 : h), FloatText(hue), FloatText(sat), FloatText(val), "1", solid ? "1" : "0",
            "0", "0", "0", "0", "0", "0"},
           {}};
  r->children.push_back(std::move(box));
  return true;
}

bool EditorDoc::PlacePlayer(int room, int x, int y) {
  if (!PlaceBox(room, x, y, 0, 0, 0.9f, 1.0f, 0.7f)) return false;
  // The new box was appended last and the last line for a cell wins, so this finds it.
  Node* b = BlockAt(room, x, y);
  b->f[10] = "1";
  return true;
}

bool EditorDoc::PlaceRef(int room, int x, int y, int target) {
  Node* r = Room(room);
  if (!r || !InRoom(*r, x, y) || !Room(target)) return false;
  ClearBlocks(*this, *r, x, y);
  r = Room(room);
  r->children.push_back({Kind::Ref,
                         {std::to_string(x), std::to_string(y), std::to_string(target), "0", "0", "0", "0", "0",
                          "0", "0", "0", "0", "0", "0", "0"},
                         {}});
  return true;
}

bool EditorDoc::PlaceFloor(int room, int x, int y, const std::string& type, const std::string& arg) {
  Node* r = Room(room);
  if (!r || !InRoom(*r, x, y)) return false;
  Node* old = FloorAt(room, x, y);
  // An empty `arg` means "any argument": placing the same type again leaves an existing one, such
  // as a portal's name, alone.
  if (old && old->f[2] == type && (arg.empty() || (old->f.size() > 3 && old->f[3] == arg))) return false;
  auto& c = r->children;
  // Removes every floor line of the cell, duplicates included, so no older one shows up after a
  // later erase.
  c.erase(std::remove_if(c.begin(), c.end(),
                         [&](const Node& n) { return n.kind == Kind::Floor && Int(n.f[0]) == x && Int(n.f[1]) == y; }),
          c.end());
  Node n{Kind::Floor, {std::to_string(x), std::to_string(y), type}, {}};
  if (!arg.empty()) n.f.push_back(arg);
  c.push_back(std::move(n));
  return true;
}

// Fields end at spaces and lines at line feeds, so neither may appear in a sign's text: "go up"
// becomes "go_up". Backslashes are doubled to tell a typed one from the start of an escape. An
// empty text becomes "_", because PlaceFloor takes an empty argument as none.
std::string EditorDoc::EncodeSign(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == ' ') out += '_';
    else if (c == '\n') out += "\\n";
    else if (c == '\\') out += "\\\\";
    else out += c;
  }
  return out.empty() ? "_" : out;
}

std::string EditorDoc::DecodeSign(const std::string& field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    char c = field[i];
    // Escapes are consumed as pairs from the left, so a doubled backslash followed by n gives a
    // backslash and an n, not a line feed. A lone backslash stays as it is.
    if (c == '_') out += ' ';
    else if (c == '\\' && i + 1 < field.size() && field[i + 1] == 'n') out += '\n', ++i;
    else if (c == '\\' && i + 1 < field.size() && field[i + 1] == '\\') out += '\\', ++i;
    else out += c;
  }
  return out;
}

bool EditorDoc::PlaceSign(int room, int x, int y, const std::string& text) {
  return PlaceFloor(room, x, y, "Info", EncodeSign(text));
}

bool EditorDoc::Erase(int room, int x, int y) {
  Node* r = Room(room);
  if (!r) return false;
  // Blocks go first and the floor beneath survives; a second erase on the same cell takes the
  // floor.
  if (ClearBlocks(*this, *r, x, y)) return true;
  r = Room(room);
  auto& c = r->children;
  size_t before = c.size();
  c.erase(std::remove_if(c.begin(), c.end(),
                         [&](const Node& n) { return n.kind == Kind::Floor && Int(n.f[0]) == x && Int(n.f[1]) == y; }),
          c.end());
  return c.size() != before;
}

bool EditorDoc::Move(int room, int x, int y, int toX, int toY) {
  Node* r = Room(room);
  if (!r || !InRoom(*r, toX, toY) || (x == toX && y == toY)) return false;
  // The block moves if there is one, otherwise the floor. Only something of the same sort blocks
  // the destination, so a box may move onto a target. A box takes its inside along, as that hangs
  // from its node.
  Node* b = BlockAt(room, x, y);
  Node* fl = b ? nullptr : FloorAt(room, x, y);
  if (!b && !fl) return false;
  if (b) {
    if (BlockAt(room, toX, toY)) return false;
    b->f[0] = std::to_string(toX);
    b->f[1] = std::to_string(toY);
  } else {
    if (FloorAt(room, toX, toY)) return false;
    fl->f[0] = std::to_string(toX);
    fl->f[1] = std::to_string(toY);
  }
  return true;
}

bool EditorDoc::TogglePlayer(int room, int x, int y) {
  Node* b = BlockAt(room, x, y);
  if (!b) return false;
  // BlockAt never returns a floor, so the last case is a reference. The same holds for the index
  // choices in the methods below.
  size_t i = b->kind == Kind::Wall ? 2 : b->kind == Kind::Block ? 10 : 9;
  b->f[i] = Bool(b->f[i]) ? "0" : "1";
  return true;
}

bool EditorDoc::TogglePossessable(int room, int x, int y) {
  Node* b = BlockAt(room, x, y);
  if (!b) return false;
  size_t i = b->kind == Kind::Wall ? 3 : b->kind == Kind::Block ? 11 : 10;
  b->f[i] = Bool(b->f[i]) ? "0" : "1";
  return true;
}

bool EditorDoc::ToggleFlip(int room, int x, int y) {
  Node* b = BlockAt(room, x, y);
  if (!b || b->kind == Kind::Wall) return false;
  size_t i = b->kind == Kind::Block ? 13 : 12;
  b->f[i] = Bool(b->f[i]) ? "0" : "1";
  return true;
}

bool EditorDoc::CyclePlayerOrder(int room, int x, int y) {
  Node* b = BlockAt(room, x, y);
  if (!b) return false;
  size_t i = b->kind == Kind::Wall ? 4 : b->kind == Kind::Block ? 12 : 11;
  // Runs 0, 1, 2, 3 and back to 0.
  b->f[i] = std::to_string((Int(b->f[i]) + 1) % 4);
  return true;
}

bool EditorDoc::ToggleLocked(int room, int x, int y) {
  Node* b = BlockAt(room, x, y);
  if (!b || b->kind == Kind::Wall) return false;
  size_t i = b->kind == Kind::Block ? 15 : 14;
  // Shares the effect field with CycleEffect, so locking overwrites another effect and unlocking
  // doesn't bring it back: 5 becomes 14, then 0.
  b->f[i] = Int(b->f[i]) == 14 ? "0" : "14";
  return true;
}

bool EditorDoc::CycleEffect(int room, int x, int y, int dir) {
  Node* b = BlockAt(room, x, y);
  if (!b || b->kind == Kind::Wall || dir == 0) return false;
  size_t i = b->kind == Kind::Block ? 15 : 14;
  const int count = 15;
  // The remainder of a negative number is negative in C++, hence the added `count`: from 0 with
  // dir -1, -1 + 15 gives 14.
  b->f[i] = std::to_string(((Int(b->f[i]) + dir) % count + count) % count);
  return true;
}

bool EditorDoc::ToggleFloat(int room, int x, int y) {
  Node* r = Room(room);
  if (!r || !InRoom(*r, x, y)) return false;
  if (Node* b = BlockAt(room, x, y)) {
    if (b->kind == Kind::Wall) return false;
    b->f[b->kind == Kind::Block ? 14 : 13] = "1";
    return true;
  }
  // With no block in the cell the toggle works the other way: the room's last floating block in
  // line order, not necessarily the one floated last, comes down here.
  Node* last = nullptr;
  for (Node& n : r->children)
    if (IsBlockKind(n) && Floating(n)) last = &n;
  if (!last) return false;
  last->f[last->kind == Kind::Block ? 14 : 13] = "0";
  last->f[0] = std::to_string(x);
  last->f[1] = std::to_string(y);
  return true;
}

int EditorDoc::FloatingIn(int room) const {
  const Node* r = Room(room);
  int n = 0;
  if (r)
    for (const Node& c : r->children) n += IsBlockKind(c) && Floating(c) ? 1 : 0;
  return n;
}

bool EditorDoc::CyclePortal(int room, int x, int y, int dir, const std::vector<std::string>& names) {
  Node* fl = FloorAt(room, x, y);
  if (!fl || fl->f[2] != "Portal" || names.empty() || dir == 0) return false;
  int at = -1, n = (int)names.size();
  for (int i = 0; i < n; ++i)
    if (fl->f.size() > 3 && names[(size_t)i] == fl->f[3]) at = i;
  // A name missing from the list enters it at the first entry going forward or the last going
  // back. Otherwise it wraps: with three names, going back from 0 gives 2.
  int next = at < 0 ? (dir > 0 ? 0 : n - 1) : ((at + dir) % n + n) % n;
  // The name is an optional field, so a portal line may have been read without it.
  if (fl->f.size() < 4) fl->f.resize(4);
  if (fl->f[3] == names[(size_t)next]) return false;
  fl->f[3] = names[(size_t)next];
  return true;
}

bool EditorDoc::ShiftInfNumber(int room, int x, int y, bool enter, int by) {
  Node* b = BlockAt(room, x, y);
  // Each number counts only while its own flag is on: field 4 for exit, field 6 for enter.
  if (!b || b->kind != Kind::Ref || !Bool(b->f[enter ? 6 : 4])) return false;
  std::string& number = b->f[enter ? 7 : 5];
  // At a limit the result equals the old number and the edit reports no change; 998 plus 5 stops
  // at 1000.
  int n = std::clamp(Int(number) + by, 0, 1000);
  if (n == Int(number)) return false;
  number = std::to_string(n);
  return true;
}

bool EditorDoc::ToggleFill(int room, int x, int y) {
  Node* b = BlockAt(room, x, y);
  if (!b || b->kind != Kind::Block) return false;
  // Only the flag changes. What is inside stays in the tree and comes back when the box is opened
  // again.
  b->f[9] = Bool(b->f[9]) ? "0" : "1";
  return true;
}

bool EditorDoc::ShiftZoom(int room, float step) {
  Node* r = Room(room);
  if (!r) return false;
  // Snaps to quarters: 1.1 plus 0.25 is 1.35, times 4 is 5.4, rounded 5, so 1.25. Quarters up to 4
  // fit FloatText's three digits without loss.
  float z = std::clamp(std::round((Float(r->f[8]) + step) * 4) / 4, 0.25f, 4.0f);
  if (z == Float(r->f[8])) return false;
  r->f[8] = FloatText(z);
  return true;
}

bool EditorDoc::ToggleInfExit(int room, int x, int y) {
  Node* b = BlockAt(room, x, y);
  if (!b || b->kind != Kind::Ref) return false;
  b->f[4] = Bool(b->f[4]) ? "0" : "1";
  // The number starts from 0 again whichever way the flag goes.
  b->f[5] = "0";
  return true;
}

bool EditorDoc::ToggleInfEnter(int room, int x, int y) {
  Node* b = BlockAt(room, x, y);
  if (!b || b->kind != Kind::Ref) return false;
  bool on = !Bool(b->f[6]);
  b->f[6] = on ? "1" : "0";
  b->f[7] = "0";
  // Entering it endlessly leads into the room it stands in.
  b->f[8] = on ? std::to_string(room) : "0";
  return true;
}

bool EditorDoc::ToggleExit(int room, int x, int y) {
  Node* b = BlockAt(room, x, y);
  if (!b || b->kind != Kind::Ref) return false;
  b->f[3] = Bool(b->f[3]) ? "0" : "1";
  return true;
}

bool EditorDoc::SetRefTarget(int room, int x, int y, int target) {
  Node* b = BlockAt(room, x, y);
  if (!b || b->kind != Kind::Ref || !Room(target) || Int(b->f[2]) == target) return false;
  b->f[2] = std::to_string(target);
  return true;
}

bool EditorDoc::SetInfEnterRoom(int room, int x, int y, int target) {
  Node* b = BlockAt(room, x, y);
  // Needs infinite enter switched on, since ToggleInfEnter rewrites this field each time it is
  // used.
  if (!b || b->kind != Kind::Ref || !Bool(b->f[6]) || !Room(target) || Int(b->f[8]) == target) return false;
  b->f[8] = std::to_string(target);
  return true;
}

bool EditorDoc::ShiftHue(int room, int x, int y, float step) {
  Node* b = BlockAt(room, x, y);
  Node* target = nullptr;
  if (b && b->kind == Kind::Block) target = b;
  else if (b && b->kind == Kind::Ref) target = Room(Int(b->f[2]));  // a reference wears its room's colour
  if (!target) return false;
  float h = Float(target->f[5]) + step;
  // Keeps the hue going round from 0 to 1 in both directions: 1.05 becomes 0.05 and -0.05 becomes
  // 0.95. On a reference this recolours the room, and so everything that shows it.
  h -= std::floor(h);
  target->f[5] = FloatText(h);
  return true;
}

bool EditorDoc::CycleShade(int room, int x, int y) {
  Node* b = BlockAt(room, x, y);
  Node* target = nullptr;
  if (b && b->kind == Kind::Block) target = b;
  else if (b && b->kind == Kind::Ref) target = Room(Int(b->f[2]));
  if (!target) return false;
  static const float shades[][2] = {{0.8f, 1.0f}, {0.4f, 1.0f}, {0.8f, 0.6f}, {0.0f, 0.8f}};
  const int n = 4;
  // A colour not in the table stays at -1, so the next shade is the first. A new level's room, 0
  // and 0.8, matches the last pair and also goes to the first. The hue is left alone.
  int at = -1;
  for (int i = 0; i < n; ++i)
    if (target->f[6] == FloatText(shades[i][0]) && target->f[7] == FloatText(shades[i][1])) at = i;
  int next = (at + 1) % n;
  target->f[6] = FloatText(shades[next][0]);
  target->f[7] = FloatText(shades[next][1]);
  return true;
}

// Sides 0 and 1 are the low and high x edge, 2 and 3 the low and high y edge. Moves one edge by
// one cell, within sizes 1 to 64.
bool EditorDoc::Resize(int room, int side, int by) {
  Node* r = Room(room);
  if (!r || (by != 1 && by != -1) || side < 0 || side > 3) return false;
  int w = Int(r->f[3]), h = Int(r->f[4]);
  bool horizontal = side < 2;
  int size = horizontal ? w : h;
  if (by < 0 && size <= 1) return false;
  if (by > 0 && size >= 64) return false;
  if (Bool(r->f[9])) return false;  // a solid box has no cells to grow
  // Drop what stands on a shrinking side, then shift the rest when the near side moves.
  if (by < 0) {
    // Blocks go as erasing takes them: a room a reference still shows is kept outside.
    int edge = (side == 0 || side == 2) ? 0 : size - 1;
    // The room is looked up afresh for every cell, because each clearing may add to `top` and move
    // it.
    for (int i = 0, n = horizontal ? h : w; i < n; ++i) ClearBlocks(*this, *Room(room), horizontal ? edge : i, horizontal ? i : edge);
    r = Room(room);
    auto& c = r->children;
    // Takes what is left on the edge, mainly floors. Floating blocks stay whatever their cell
    // fields say.
    c.erase(std::remove_if(c.begin(), c.end(),
                           [&](const Node& n) {
                             if (Floating(n)) return false;
                             return Int(n.f[horizontal ? 0 : 1]) == edge;
                           }),
            c.end());
  }
  auto& c = r->children;
  // Cells count from the low edge, so moving it renumbers everything: growing turns x 0 into 1 and
  // frees column 0, shrinking turns 1 into 0. At the high edge only the size changes.
  if (side == 0 || side == 2) {
    for (Node& n : c) {
      if (Floating(n)) continue;
      std::string& v = n.f[horizontal ? 0 : 1];
      v = std::to_string(Int(v) + by);
    }
  }
  r->f[horizontal ? 3 : 4] = std::to_string(size + by);
  return true;
}

// Gives "" both for a missing key and for a key without a value.
std::string EditorDoc::Header(const std::string& key) const {
  for (const std::string& h : header) {
    std::vector<std::string> f = Split(h);
    if (f[0] == key) return f.size() > 1 ? f[1] : "";
  }
  return "";
}

// An empty value removes the line. An existing line is replaced in place to keep the header's
// order, and a new key goes to the end.
void EditorDoc::SetHeader(const std::string& key, const std::string& value) {
  for (size_t i = 0; i < header.size(); ++i) {
    std::vector<std::string> f = Split(header[i]);
    if (f[0] != key) continue;
    if (value.empty()) header.erase(header.begin() + (long)i);
    else header[i] = key + " " + value;
    return;
  }
  if (!value.empty()) header.push_back(key + " " + value);
}

// Returns "" when the level can be saved, otherwise the first problem found. A wall, a box or a
// reference at any depth may be the player.
std::string EditorDoc::SaveProblem() const {
  if (top.empty()) return "no room";
  bool player = false;
  std::string missing;
  std::vector<int> ids;
  // All ids are gathered before references are checked, because a reference may stand earlier in
  // the text than the room it shows.
  WalkConst(top, [&](const Node& n) {
    if (n.kind == Kind::Block) ids.push_back(Int(n.f[2]));
  });
  WalkConst(top, [&](const Node& n) {
    if (n.kind == Kind::Wall && Bool(n.f[2])) player = true;
    if (n.kind == Kind::Block && Bool(n.f[10])) player = true;
    if (n.kind == Kind::Ref && Bool(n.f[9])) player = true;
    if (n.kind == Kind::Ref && std::find(ids.begin(), ids.end(), Int(n.f[2])) == ids.end() && missing.empty())
      missing = n.f[2];
  });
  if (!player) return "no player";
  if (!missing.empty()) return "a reference shows room " + missing + ", which does not exist";
  return "";
}
