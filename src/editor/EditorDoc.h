#pragma once
// The level editor's document: a level text held as the tree its tabs describe. Each room
// is a Block line (its level id names it); the lines nested under it are its walls,
// floors, references and boxes. Every field is kept as written, so a text read and
// written again loads to the same world, and edits only touch the lines they change.
//
// Cells: x from the left, y from the bottom, as in the level text.

#include <string>
#include <vector>

struct EditorDoc {
  enum class Kind { Block, Wall, Floor, Ref };
  struct Node {
    Kind kind = Kind::Wall;
    std::vector<std::string> f;  // the fields after the kind
    std::vector<Node> children;  // Block only: the room's contents
    std::vector<std::string> before;  // comment lines written right before this line, as written
    bool operator==(const Node&) const = default;
  };

  std::vector<std::string> header;  // header lines as written (comments kept), without "#"
  std::vector<Node> top;            // the top-level Block lines; the first is the main room
  std::vector<std::string> trailing;  // comment lines after the last body line
  bool operator==(const EditorDoc&) const = default;

  // Reads a level text with the loader's nesting rules. False with "LINE: MESSAGE" in
  // `error` for a body line the loader would refuse for its shape (too few fields, no
  // open room); what the fields say is judged by the loader itself.
  bool Parse(const std::string& text, std::string& error);
  std::string Text() const;
  // A new level: one room of w x h cells framed by walls.
  static EditorDoc NewLevel(int w = 7, int h = 7);

  // Rooms.
  Node* Room(int id);
  const Node* Room(int id) const;
  int MainRoom() const;  // -1 when there is none
  std::vector<int> RoomIds() const;  // in text order
  int NextRoomId() const;
  // The room that holds the box of room `id` (-1: it lies outside every room).
  int ParentOf(int id) const;
  // Referenced by some Ref line.
  bool Referenced(int id) const;

  // What lies in a cell of a room: the block (a Wall, Block or Ref child not floating)
  // and the floor item. Null when none.
  Node* BlockAt(int room, int x, int y);
  Node* FloorAt(int room, int x, int y);
  static bool Floating(const Node& n);

  // Edits. Each returns false and changes nothing when it does not apply.
  bool PlaceWall(int room, int x, int y);
  // A box: with a room of w x h cells inside (a new room id), or solid (w = h = 0).
  bool PlaceBox(int room, int x, int y, int w, int h, float hue = 0.6f, float sat = 0.8f, float val = 1.0f);
  bool PlacePlayer(int room, int x, int y);  // a solid box that is the player
  bool PlaceRef(int room, int x, int y, int target);
  bool PlaceFloor(int room, int x, int y, const std::string& type, const std::string& arg = "");
  bool PlaceSign(int room, int x, int y, const std::string& text);
  // Removes the block in the cell, or the floor when there is no block. A box whose room
  // a reference still shows keeps its room: the box moves outside every room.
  bool Erase(int room, int x, int y);
  bool Move(int room, int x, int y, int toX, int toY);
  bool TogglePlayer(int room, int x, int y);
  bool TogglePossessable(int room, int x, int y);
  bool ToggleFlip(int room, int x, int y);
  // The order in which several players move: 0, 1, 2, 3 and round again.
  bool CyclePlayerOrder(int room, int x, int y);
  // A box or reference locked (special effect 14: outlined in red), or not.
  bool ToggleLocked(int room, int x, int y);
  // Any special effect the format knows (0 to 14), one step up or down.
  bool CycleEffect(int room, int x, int y, int dir);
  // A box or reference on the cell floats in space (it leaves the room's cells for a space
  // of its own); on an empty cell, the room's last floating block comes back down there.
  bool ToggleFloat(int room, int x, int y);
  // How many blocks of the room float in space.
  int FloatingIn(int room) const;
  // A portal on the cell leads to the next (or previous) of `names`.
  bool CyclePortal(int room, int x, int y, int dir, const std::vector<std::string>& names);
  // The number of a reference's infinite exit (enter: false) or infinite enter (true), by
  // `by`, within 0..1000; only while that flag is on.
  bool ShiftInfNumber(int room, int x, int y, bool enter, int by);
  // A box's room is filled with walls (solid), or opened again.
  bool ToggleFill(int room, int x, int y);
  // The camera's zoom factor for a room, by `step`, within 0.25..4.
  bool ShiftZoom(int room, float step);
  bool ToggleInfExit(int room, int x, int y);
  bool ToggleInfEnter(int room, int x, int y);
  bool ToggleExit(int room, int x, int y);
  bool SetRefTarget(int room, int x, int y, int target);
  // The room a reference's infinite enter leads into (only while it is on).
  bool SetInfEnterRoom(int room, int x, int y, int target);
  // Turns the hue of a box by `step` (wrapping in 0..1).
  bool ShiftHue(int room, int x, int y, float step);
  // The next shade (saturation and value) of a box: vivid, pale, deep, grey, and round.
  bool CycleShade(int room, int x, int y);
  // Grows (by > 0) or shrinks a room by one cell on a side: 0 left (x = 0), 1 right,
  // 2 bottom (y = 0), 3 top. Shrinking drops what stood on that side; a room keeps at least 1 x 1.
  bool Resize(int room, int side, int by);

  // Header settings ("" clears the key).
  std::string Header(const std::string& key) const;
  void SetHeader(const std::string& key, const std::string& value);

  // Why this level cannot be saved as a custom level, "" when it can (no player, ...).
  std::string SaveProblem() const;

  // A sign's text to its field and back (spaces as "_", line breaks as "\n").
  static std::string EncodeSign(const std::string& text);
  static std::string DecodeSign(const std::string& field);

  static int Int(const std::string& s);
  static float Float(const std::string& s);
  static bool Bool(const std::string& s) { return s == "1" || s == "True"; }
  static std::string FloatText(float v);
};
