/*
 * Turns the text of a level into the blocks, levels and floors of the world. A load drops the old
 * world, splits the text into lines, may pick a random flip and rotation, then reads header
 * settings up to a "#" line and after it Block, Wall, Floor and Ref lines, whose leading tabs say
 * which open block they belong to. Refs wait until the Block lines are in, because they look
 * levels up by id; the world is then finished with zones, borders, palette and camera. Parsing
 * works on shared static state, so it must be reset first, and errors travel as exceptions
 * carrying a line number. Check runs the same line parsing in a scratch world that is swapped out
 * again afterwards.
 */
#include "core/LoadLevel.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "core/Autotile.h"
#include "core/Log.h"
#include "core/Time.h"
#include "core/Util.h"
#include "core/World.h"
#include "extras/Break.h"
#include "hub/Hub.h"
#include "input/TouchControls.h"
#include "platform/Files.h"
#include "movement/Movement.h"
#include "render/Draw.h"
#include "solver/Solver.h"
#include "turns/UndoManager.h"
#include "ui/Hint.h"
#include "ui/Notice.h"
#include "ui/PauseMenu.h"
#include "ui/SaveFile.h"

bool LoadLevel::header = true;
// Goes up by one in each Load and DropWorld and is not set back by a reset. Check leaves it alone,
// since the world being played survives a check.
unsigned long long LoadLevel::worldsDropped = 0;
std::string LoadLevel::loadedTextHash;
// The chain of open Block lines, outermost first. ParseLine cuts it to the depth of the line at
// hand, so the last entry left is that line's parent.
std::vector<Block*> LoadLevel::blockStack;
// Filled by Block lines and read by Refs. When two Block lines use the same id, the later one
// takes the entry and Refs get its level.
std::map<int, Level*> LoadLevel::levelIDs;
// Refs set aside in text order with their parent block, depth and line number, so that
// ProcessRefLine can handle them later and still report the right line.
std::vector<LoadLevel::RefLine> LoadLevel::refLines;
bool LoadLevel::randomize = false;
bool LoadLevel::transformFlipH = false;
// Quarter turns, 0 to 3. An odd value means that levels are stored with width and height swapped
// compared to the text.
int LoadLevel::transformRotation = 0;
// A negative value means no palette was chosen, and a custom level then uses palette 0.
int LoadLevel::customLevelPalette = -1;
// Worked out once per reset from the save; floors that exist only after everything is won are made
// or left out by it.
bool LoadLevel::allWon = false;

namespace {

// No line reads a field past the 17th; the rest of an overlong line is dropped unread so
// that a line of a million spaces costs nothing.
constexpr size_t maxFields = 24;
// The special effect that marks a box as locked: it is outlined in red.
constexpr int lockedEffect = 14;

int currentLine = 0;       // the line being interpreted, for errors
long long cellsUsed = 0;   // cells of the levels made by this load
int recordsUsed = 0;       // Block, Wall, Floor and Ref lines of this load
bool replacedDefinitions = false;  // some definition block was marked to leave World::blocks

// Takes the line number from currentLine, so the loops that read lines and ProcessRefLine must set
// that before they parse anything. Being noreturn, it lets the Fields readers end in a catch block
// without returning a value.
[[noreturn]] void Fail(const std::string& message) { throw LevelFormatError(currentLine, message); }

// The fields of one line, read by position with messages that name the line's kind.
struct Fields {
  const std::vector<std::string>& f;
  std::string kind;

  // A short line fails here and not at an out-of-range index. A Block line that ends after its
  // width, for example, gives "Block line is missing field 5 (height)".
  const std::string& Get(size_t i, const char* what) const {
    if (i >= f.size())
      Fail(kind + " line is missing field " + std::to_string(i) + " (" + what + ")");
    return f[i];
  }
  std::string Where(size_t i, const char* what) const {
    return " (" + kind + " line, field " + std::to_string(i) + ", " + what + ")";
  }
  // Adds the place to the parser's own message, as in " (Block line, field 4, width)", and turns
  // the FormatError into a LevelFormatError with the current line. Float and Bool work the same
  // way.
  int Int(size_t i, const char* what) const {
    const std::string& s = Get(i, what);
    try {
      return Util::ParseInt(s);
    } catch (const FormatError& e) {
      Fail(e.what() + Where(i, what));
    }
  }
  float Float(size_t i, const char* what) const {
    const std::string& s = Get(i, what);
    try {
      return Util::ParseFloat(s);
    } catch (const FormatError& e) {
      Fail(e.what() + Where(i, what));
    }
  }
  bool Bool(size_t i, const char* what) const {
    const std::string& s = Get(i, what);
    try {
      return Util::ParseBool(s);
    } catch (const FormatError& e) {
      Fail(e.what() + Where(i, what));
    }
  }
};

// Called before the fields of a record are read, so the limit stops a huge text early. Exactly
// maxRecords lines still pass.
void CountRecord() {
  if (++recordsUsed > LoadLevel::maxRecords)
    Fail("Level text has more than " + std::to_string(LoadLevel::maxRecords) + " Block, Wall, Floor and Ref lines");
}

// Must run before the level or zone it pays for is created, so that a short line asking for a
// gigantic grid is refused instead of allocated. The total is shared by the whole load, which also
// catches many middling levels.
void ChargeCells(long long cells) {
  cellsUsed += cells;
  if (cellsUsed > LoadLevel::maxCells)
    Fail("Level text needs more than " + std::to_string(LoadLevel::maxCells) + " cells");
}

std::string CellText(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

// Checks a written cell against the parent level's size as written, then transforms it
// into the stored grid.
void ToParentCell(int& x, int& y, const Level* parent, const char* kind, int depth) {
  // The parent's size is the stored one, already turned. With an odd rotation, a level written as
  // 5x3 is stored as 3x5, so swapping back gives the 5x3 that the author's coordinates refer to.
  // Bounds errors therefore do not depend on the random transform, and the message shows the size
  // as written.
  int w = parent->width, h = parent->height;
  if (LoadLevel::transformRotation % 2 == 1) std::swap(w, h);
  if (x < 0 || y < 0 || x >= w || y >= h)
    Fail(std::string(kind) + " at " + CellText(x, y) + " lies outside its level of size " + std::to_string(w) +
         "x" + std::to_string(h));
  LoadLevel::Transform(x, y, parent->width, parent->height, depth);
}

// One pass into a new string: replacing in place would move the rest of the text along for
// every match, and a sign of a million escapes would take minutes.
void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
  // The search goes on after each match and never looks at inserted text, so a replacement cannot
  // be replaced again. The searched string must not be empty: it would match at the same place
  // forever.
  size_t pos = s.find(from);
  if (pos == std::string::npos) return;
  std::string out;
  out.reserve(s.size());
  size_t done = 0;
  for (; pos != std::string::npos; pos = s.find(from, done)) {
    out.append(s, done, pos - done);
    out += to;
    done = pos + from.size();
  }
  out.append(s, done, std::string::npos);
  s = std::move(out);
}

// Keys not listed here are ignored without a message. Setting stop ends the load without an
// exception, and the caller decides what follows.
void ParseHeaderLine(const std::vector<std::string>& fields, bool& stop) {
  const std::string& key = fields[0];
  Fields f{fields, "Header " + key};
  if (key == "version") {
    const std::string& v = f.Get(1, "value");
    if (v != "4") {
      Log::Error("Unsupported level version " + v);
      // Going to the hub would load this very text again.
      if (World::InHub()) Fail("Unsupported level version " + v);
      stop = true;
    }
  } else if (key == "attempt_order") {
    LoadLevel::ParseAttemptOrderStr(f.Get(1, "value"));
    World::showAttemptOrder = true;
  } else if (key == "shed") {
    World::shedEnabled = f.Bool(1, "value");
  } else if (key == "inner_push") {
    World::innerPushEnabled = f.Bool(1, "value");
  } else if (key == "draw_style") {
    // An unknown style name leaves the draw style as it is; in a load that is NORMAL, set by the
    // reset.
    const std::string& v = f.Get(1, "value");
    if (v == "tui") Draw::DrawStyle = Draw::DS::TUI_COLOR;
    else if (v == "grid") Draw::DrawStyle = Draw::DS::GRID;
    else if (v == "oldstyle") Draw::DrawStyle = Draw::DS::QUICK_ANIM;
  } else if (key == "custom_level_music") {
    World::customLevelMusic = f.Int(1, "value");
  } else if (key == "custom_level_palette") {
    // A negative number passes the check below and acts as if no palette had been given. In
    // randomized mode the number is not checked, because the palette is then drawn at random.
    int p = f.Int(1, "value");
    LoadLevel::customLevelPalette = p;
    // Only a custom level uses it; say so at this line rather than after the whole load.
    if (World::currentLevelName == "custom_level" && !LoadLevel::randomize && p >= (int)Hub::palettes.size())
      Fail("Palette " + std::to_string(p) + " does not exist; there are " + std::to_string(Hub::palettes.size()) +
           " palettes");
  }
}

// Makes a block together with the level inside it. All fields are read, and the size, cell budget
// and parent cell checked, before anything is created, so a bad line leaves no half-made block
// behind. The block ends up on blockStack, where deeper lines find it as their parent.
void ParseBlockLine(const std::vector<std::string>& fields, Block* parent, int depth) {
  CountRecord();
  Fields f{fields, "Block"};
  int x = f.Int(1, "x"), y = f.Int(2, "y");
  int id = f.Int(3, "level id");
  int w = f.Int(4, "width"), h = f.Int(5, "height");
  float hue = f.Float(6, "hue"), sat = f.Float(7, "saturation"), val = f.Float(8, "value");
  float zoom = f.Float(9, "zoom factor");
  bool fill = f.Bool(10, "fill with walls");
  bool player = f.Bool(11, "player");
  bool possessable = f.Bool(12, "possessable");
  int order = f.Int(13, "player order");
  bool flip = f.Bool(14, "flip");
  bool floating = f.Bool(15, "float in space");
  int effect = f.Int(16, "special effect");

  if (w < 1 || h < 1)
    Fail("Level size " + std::to_string(w) + "x" + std::to_string(h) + " must be at least 1x1");
  // Says whether the block will stand in an infinite zone of its own, and has to agree with the
  // branches below that call CreateInfZone, or the cell budget would be wrong. A top-level block
  // gets one only with effect 9; a nested one when it floats and its effect is neither 6 nor 11.
  bool inZone = parent ? (effect != 6 && floating && effect != 11) : effect == 9;
  const long long zoneCells = (long long)LoadLevel::zoneSize * LoadLevel::zoneSize;
  // The level itself, the infinite zone it will get after the load, and its own zone.
  ChargeCells((long long)w * h + zoneCells + (inZone ? zoneCells : 0));

  Level* parentLevel = parent ? parent->SubLevel : nullptr;
  // The written x and y are kept for the cases that lie in no parent; px and py become the
  // transformed cell when the block does lie in one.
  int px = x, py = y;
  // A nested block that lies in its parent: check the cell before anything is made.
  bool inParent = parent && effect != 6 && !floating;
  if (inParent) ToParentCell(px, py, parentLevel, "Block", depth);

  // Comes after the size check and the cell charge, which use the written numbers, and before
  // Init, which needs the stored shape. Cells of child lines are later checked against this stored
  // size by ToParentCell.
  if (LoadLevel::transformRotation % 2 == 1) std::swap(w, h);
  Block* b = Block::Create();
  Level* level = Level::Create();
  level->Init(w, h);
  level->CamZoomFactor = zoom;

  if (!parent) {
    if (inZone) {
      Level* zone = LoadLevel::CreateInfZone()->SubLevel;
      b->Init(zone->width / 2, zone->height / 2, zone, level);
    } else {
      b->Init(x, y, nullptr, level);
    }
    // The first top-level block is the default focus. A later block or Ref with effect 12 takes
    // over, and the last of those in reading order wins, with Refs coming after the Blocks.
    if (!Draw::MultiplePlayerFocusBlock) Draw::MultiplePlayerFocusBlock = b;
    b->SokobanReferenceColors = World::currentLevelName == "sokoban";
    if (effect == 12) Draw::MultiplePlayerFocusBlock = b;
  } else if (effect == 6) {
    // Effects 6 and 11 leave the block without an outer level even though its line is nested. Such
    // a block can be replaced by a Ref that takes over as the exit block.
    b->Init(0, 0, nullptr, level);
    level->SetHubAreaName("Area_Intro");
  } else if (!floating) {
    b->Init(px, py, parentLevel, level);
    if (effect == 12) Draw::MultiplePlayerFocusBlock = b;
  } else if (effect == 11) {
    b->Init(0, 0, nullptr, level);
  } else {
    // A floating block stands in the middle of a fresh zone; its written x and y are not used for
    // placing it.
    Level* zone = LoadLevel::CreateInfZone()->SubLevel;
    b->Init(zone->width / 2, zone->height / 2, zone, level);
    if (effect == 12) Draw::MultiplePlayerFocusBlock = b;
  }

  LoadLevel::levelIDs[id] = level;
  b->hue = b->startHue = hue;
  b->sat = b->startSat = sat;
  b->val = b->startVal = val;
  b->IsPlayer = b->IsPlayerStart = b->DrawIsPlayer = player;
  b->PlayerOrder = b->PlayerOrderStart = order;
  b->FlipH = b->FlipHStart = flip;
  b->Possessable = possessable;
  b->SpecialEffect = effect;
  b->Locked = effect == lockedEffect;

  // Done before the lines nested under this block are read, so the walls are there first and the
  // children are added to a filled level.
  if (fill) LoadLevel::FillLevelWithWalls(level);
  if (World::InHub() && depth == 1) {
    level->tempFTXpos = inParent ? px : x;
    level->tempFTYpos = inParent ? py : y;
  }
  LoadLevel::blockStack.push_back(b);
}

// A wall is a Block with no level inside, which is why it is created like one and carries the
// player and possessable fields.
void ParseWallLine(const std::vector<std::string>& fields, Block* parent, int depth) {
  CountRecord();
  if (!parent) Fail("Wall line outside any block");
  Fields f{fields, "Wall"};
  int x = f.Int(1, "x"), y = f.Int(2, "y");
  bool player = f.Bool(3, "player");
  bool possessable = f.Bool(4, "possessable");
  int order = f.Int(5, "player order");
  bool hub = World::InHub();
  // Read only in the hub, where the field is then required; "_" stands for no unlocker. Elsewhere
  // a Wall line may end after field 5.
  std::string unlocker = hub ? f.Get(6, "unlocker") : std::string();
  Level* level = parent->SubLevel;
  ToParentCell(x, y, level, "Wall", depth);

  Block* b = Block::Create();
  b->Init(x, y, level, nullptr);
  if (hub && unlocker != "_") b->unlockerScene = unlocker;
  b->PlayerOrder = b->PlayerOrderStart = order;
  b->Possessable = possessable;
  b->IsPlayer = b->IsPlayerStart = b->DrawIsPlayer = player;
}

void ParseFloorLine(const std::vector<std::string>& fields, Block* parent, int depth) {
  CountRecord();
  if (!parent) Fail("Floor line outside any block");
  Fields f{fields, "Floor"};
  int x = f.Int(1, "x"), y = f.Int(2, "y");
  const std::string& type = f.Get(3, "type");
  Level* level = parent->SubLevel;
  ToParentCell(x, y, level, "Floor", depth);

  // Called only once the type's own conditions hold, because a floor that has been created is
  // already part of the level. The cell was checked and transformed above.
  auto make = [&](Floor::FloorType t) {
    Floor* floor = Floor::Create();
    floor->Init(x, y, level, t);
    return floor;
  };
  using FT = Floor::FloorType;
  if (type == "Button") {
    make(FT::Button);
  } else if (type == "PlayerButton") {
    make(FT::PlayerButton);
  } else if (type == "Portal") {
    const std::string& name = f.Get(4, "puzzle name");
    auto it = Hub::puzzleData.find(name);
    // An unknown puzzle name fails the load, and does so before the floor is made, since its
    // difficulty is read from that entry.
    if (it == Hub::puzzleData.end()) Fail("Portal to " + name + ", which is not in the puzzle data");
    Floor* floor = make(FT::LevelPortal);
    floor->SceneName = name;
    floor->Hard = it->second.hard;
    floor->Won = SaveFile::IsLevelWon(name);
  } else if (type == "Info") {
    const std::string& arg = f.Get(4, "sign text");
    // A custom level carries the sign's text itself, written without spaces because a space ends a
    // field: Go_left\nthen_up becomes "Go left", a line break and "then up". Other levels carry a
    // key to be localized, and two of those signs appear only once the save has reached the
    // matching state.
    if (World::currentLevelName == "custom_level") {
      std::string text = arg;
      ReplaceAll(text, "_", " ");
      ReplaceAll(text, "\\n", "\n");
      ReplaceAll(text, "\\\\", "\\");
      Floor* floor = make(FT::Info);
      floor->info = text;
      floor->localizeInfo = false;
    } else {
      bool hundred = arg == "Sign_100Percent";
      bool congratulations = arg == "Sign_Congratulations";
      if (hundred && !LoadLevel::allWon) return;
      if (congratulations && !SaveFile::Current.NexusUnlocked) return;
      Floor* floor = make(FT::Info);
      floor->info = arg;
      floor->localizeInfo = true;
      if (hundred) floor->hundredPercent = floor->star = true;
      if (congratulations) floor->star = true;
    }
  } else if (type == "Break") {
    make(FT::BreakFloor);
  } else if (type == "FastTravel") {
    World::fastTravelFloors.push_back(make(FT::FastTravel));
  } else if (type == "Gallery") {
    make(FT::GalleryFloor);
  } else if (type == "DemoEnd") {
    make(FT::DemoEnd);
  } else if (type == "Smile") {
    if (LoadLevel::allWon) make(FT::Smile);
  } else if (type == "Show") {
    if (LoadLevel::allWon) make(FT::Show);
  } else {
    // Only a warning: the line makes no floor and the load goes on, so a misspelt type does not
    // cost the whole level.
    Log::Warning("Unrecognized floor type: " + type);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The text

std::vector<LoadLevel::TextLine> LoadLevel::SplitText(const std::string& data) {
  // Lines starting with "@" are dropped but still counted, so the numbers in errors match the file
  // and such lines count toward maxLines. A text ending in a line break yields one more, empty
  // line, and an empty text yields a single empty line.
  std::vector<TextLine> lines;
  std::string_view all(data);
  size_t start = 0;
  int number = 0;
  while (start <= all.size()) {
    size_t end = all.find('\n', start);
    if (end == std::string_view::npos) end = all.size();
    std::string_view line = all.substr(start, end - start);
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++number;
    if (number > maxLines) throw LevelFormatError(number, "Level text has more than " + std::to_string(maxLines) + " lines");
    if (line.empty() || line[0] != '@') lines.push_back({line, number});
    start = end + 1;
  }
  return lines;
}

// Each single space separates, so two spaces in a row give an empty field and shift the positions
// after it. The result has at least one entry even for an empty line, and SetRandomization relies
// on that when it reads the first field unchecked.
std::vector<std::string> LoadLevel::SplitFields(std::string_view line) {
  std::vector<std::string> fields;
  size_t start = 0;
  while (fields.size() < maxFields) {
    size_t pos = line.find(' ', start);
    if (pos == std::string_view::npos) {
      fields.emplace_back(line.substr(start));
      break;
    }
    fields.emplace_back(line.substr(start, pos - start));
    start = pos + 1;
  }
  return fields;
}

// Returns true only when a header line asks to stop the load. A line whose kind is not known is
// skipped silently.
bool LoadLevel::ParseLine(const std::vector<std::string>& fields) {
  if (fields.empty()) return false;
  const std::string& first = fields[0];
  if (header) {
    // The header ends at a line whose first field is exactly "#"; until then nothing is read as a
    // record.
    if (first == "#") {
      header = false;
      return false;
    }
    bool stop = false;
    ParseHeaderLine(fields, stop);
    return stop;
  }

  // Tabs are part of the first field because only spaces separate fields. With a block at depth 0
  // and one at depth 1 open, a line with one tab closes the inner block and belongs to the outer
  // one, while a line with two tabs belongs to the inner. A line without tabs, even a blank one,
  // closes them all.
  int depth = 0;
  while (depth < (int)first.size() && first[(size_t)depth] == '\t') ++depth;
  while ((int)blockStack.size() > depth) blockStack.pop_back();
  Block* parent = blockStack.empty() ? nullptr : blockStack.back();
  std::string_view kind = std::string_view(first).substr((size_t)depth);

  if (kind == "Block") {
    ParseBlockLine(fields, parent, depth);
  } else if (kind == "Wall") {
    ParseWallLine(fields, parent, depth);
  } else if (kind == "Floor") {
    ParseFloorLine(fields, parent, depth);
  } else if (kind == "Ref") {
    CountRecord();
    // Even a Ref that floats in space belongs to an open block.
    if (!parent) Fail("Ref line outside any block");
    // Kept for later because a Ref may name a level whose Block line is still to come. The fields
    // are stored with it, as is the line number that ProcessRefLine puts back into currentLine.
    refLines.push_back({fields, parent, depth, currentLine});
  }
  return false;
}

// Places a block that leads into an already defined level, and registers it as that level's exit,
// infinite exit or infinite enter. It needs levelIDs to be complete, so it runs after the last
// line has been read. Ids, numbers, cell and budget are checked before the block is created.
void LoadLevel::ProcessRefLine(const RefLine& line) {
  currentLine = Log::contextLine = line.lineNumber;
  Fields f{line.args, "Ref"};
  int x = f.Int(1, "x"), y = f.Int(2, "y");
  int id = f.Int(3, "level id");
  bool exitFlag = f.Bool(4, "exit block");
  bool infExit = f.Bool(5, "infinite exit");
  int infExitNum = f.Int(6, "infinite-exit number");
  bool infEnter = f.Bool(7, "infinite enter");
  int infEnterNum = f.Int(8, "infinite-enter number");
  int infEnterId = f.Int(9, "infinite-enter level id");
  bool player = f.Bool(10, "player");
  bool possessable = f.Bool(11, "possessable");
  int order = f.Int(12, "player order");
  bool flip = f.Bool(13, "flip");
  bool floatField = f.Bool(14, "float in space");
  int effect = f.Int(15, "special effect");
  bool hub = World::InHub();
  std::string areaName = hub ? f.Get(16, "area name") : std::string("_");

  auto found = levelIDs.find(id);
  if (found == levelIDs.end()) Fail("Ref to level id " + std::to_string(id) + ", which no Block line defines");
  Level* L = found->second;
  // These numbers become vector indexes below, so the bound keeps negative ones out and stops one
  // line from asking for a huge vector. They are checked only when their flag is set, though the
  // fields must parse either way.
  auto checkNumber = [](int n, const char* what) {
    if (n < 0 || n > maxInfNumber)
      Fail(std::string(what) + " number " + std::to_string(n) + " is outside 0.." + std::to_string(maxInfNumber));
  };
  if (infExit) checkNumber(infExitNum, "Infinite-exit");
  // Stays null unless the infinite-enter flag is set; the code below touches it only under the
  // same flag.
  Level* T = nullptr;
  if (infEnter) {
    checkNumber(infEnterNum, "Infinite-enter");
    auto t = levelIDs.find(infEnterId);
    if (t == levelIDs.end())
      Fail("Ref names infinite-enter level id " + std::to_string(infEnterId) + ", which no Block line defines");
    T = t->second;
  }

  const SaveFile::SaveData& save = SaveFile::Current;
  // A Ref with effect 10 floats while neither of the two save flags is set, whatever its own field
  // says; once one of them is set, the field decides.
  bool floating = floatField || (effect == 10 && !save.NexusUnlocked && !save.UnlockPuzzles);
  Level* parentLevel = line.parentBlock->SubLevel;
  if (!floating) ToParentCell(x, y, parentLevel, "Ref", line.depth);
  if (floating) ChargeCells((long long)zoneSize * zoneSize);

  Block* b = Block::Create();
  if (floating) {
    Level* zone = CreateInfZone()->SubLevel;
    b->Init(zone->width / 2, zone->height / 2, zone, L);
  } else {
    b->Init(x, y, parentLevel, L);
  }
  if (effect == 12) Draw::MultiplePlayerFocusBlock = b;

  // Takes the colour of the block that is the level's exit so far, usually its definition. This
  // has to happen before SetExitBlock below, which makes the new block the exit.
  if (Block* exitBlock = L->GetExitBlock()) {
    b->hue = b->startHue = exitBlock->hue;
    b->sat = b->startSat = exitBlock->sat;
    b->val = b->startVal = exitBlock->val;
  }

  // With effect 6 the exit field is ignored and the save alone decides.
  if (effect == 6 ? save.NexusUnlocked : exitFlag) {
    Block* E = L->GetExitBlock();
    // A definition that stands in some level is a real block of the world and stays; it only stops
    // being the exit. The same goes for an earlier exit Ref of this level.
    if (E && !E->OuterLevel && !E->replacedDefinition) {
      // A definition block in no level is only the level's stand-in until a Ref takes over.
      // It leaves World::blocks once every Ref is in (one pass for them all).
      E->replacedDefinition = true;
      replacedDefinitions = true;
    }
    L->SetExitBlock(b);
    // The focus follows the exit, otherwise it could stay on a definition that is about to leave
    // World::blocks.
    if (E && E == Draw::MultiplePlayerFocusBlock) Draw::MultiplePlayerFocusBlock = b;
  }
  if (infExit) {
    // Grows just far enough: number 2 on an empty list gives three slots, with 0 and 1 null until
    // other Refs fill them, so readers must expect null entries. A second Ref with the same number
    // replaces the first.
    if ((int)L->infExitBlocks.size() < infExitNum + 1) L->infExitBlocks.resize((size_t)infExitNum + 1, nullptr);
    L->infExitBlocks[(size_t)infExitNum] = b;
    L->infExitBlockSet = true;
    b->IsSomeInfExitBlock = true;
  }
  if (infEnter) {
    if ((int)T->infEnterBlocks.size() < infEnterNum + 1) T->infEnterBlocks.resize((size_t)infEnterNum + 1, nullptr);
    T->infEnterBlocks[(size_t)infEnterNum] = b;
    b->SomeInfEnterNum = infEnterNum;
    b->IsSomeInfEnterBlock = true;
  }
  b->PlayerOrder = b->PlayerOrderStart = order;
  b->FlipH = b->FlipHStart = flip;
  b->Possessable = possessable;
  b->IsPlayer = b->IsPlayerStart = b->DrawIsPlayer = player;
  b->SpecialEffect = effect;
  b->Locked = effect == lockedEffect;
  if (hub && areaName != "_") {
    L->SetHubAreaName(areaName);
    L->indexDisplayName = areaName;
  }
}

// ---------------------------------------------------------------------------------------
// Randomized mode

void LoadLevel::SetRandomization(const std::vector<TextLine>& lines) {
  randomize = SaveFile::Current.Randomize && !World::InHub();
  transformFlipH = false;
  transformRotation = 0;
  if (!randomize) return;

  enum class Allowed { All, HalfTurns };
  Allowed allowed = Allowed::All;
  const std::string& name = World::currentLevelName;
  // A field that does not parse fails the load later on; here it only ends the scan.
  auto flagAt = [](const std::vector<std::string>& f, size_t i, bool& out) {
    if (i >= f.size()) return false;
    if (f[i] == "1" || f[i] == "True") out = true;
    else if (f[i] == "0" || f[i] == "False") out = false;
    else return false;
    return true;
  };
  for (const TextLine& line : lines) {
    std::vector<std::string> f = SplitFields(line.text);
    std::string_view kind(f[0]);
    while (!kind.empty() && kind.front() == '\t') kind.remove_prefix(1);
    bool flip = false;
    if (kind == "Block") {
      if (!flagAt(f, 14, flip)) break;
      if (flip) {
        allowed = Allowed::HalfTurns;
        break;
      }
      int w = 0, h = 0;
      try {
        w = Util::ParseInt(f.size() > 4 ? f[4] : "");
        h = Util::ParseInt(f.size() > 5 ? f[5] : "");
      } catch (const FormatError&) {
        break;
      }
      // Both sides must be odd to go on: 5x7 continues, 5x4 does not.
      if (w % 2 != 0 && h % 2 != 0) continue;
      if (name == "exit_all_sides" || name == "open_door" || name == "2by2") {
        allowed = Allowed::All;
        break;
      }
      return;  // an even side: the random palette stays, positions are not transformed
    } else if (kind == "Ref") {
      if (!flagAt(f, 13, flip)) break;
      if (flip) {
        allowed = Allowed::HalfTurns;
        break;
      }
    }
  }
  do {
    // Draws again until something changes, since no flip with no rotation would give the level as
    // written. With half turns only, the rotation comes out as 0 or 2.
    transformFlipH = Random::Range(0, 2) == 1;
    transformRotation = allowed == Allowed::All ? Random::Range(0, 4) : Random::Range(0, 2) * 2;
  } while (!transformFlipH && transformRotation == 0);
}

// Maps a written cell to the stored grid, first the flip, then the rotation. The size passed in is
// the stored one, so it is swapped back for odd rotations. Take a level written 5x3 and stored 3x5
// with rotation 1: W is 5 and H is 3, so (0, 0) goes to (0, 4) and (4, 2) to (2, 0). With the flip
// as well, (0, 0) first becomes (4, 0) and ends at (0, 0).
void LoadLevel::Transform(int& x, int& y, int width, int height, int depth) {
  int W = width, H = height;
  if (transformRotation == 1 || transformRotation == 3) std::swap(W, H);
  if (transformFlipH) x = W - 1 - x;
  int nx = x, ny = y;
  switch (transformRotation) {
    case 1: nx = y; ny = W - 1 - x; break;
    case 2: nx = W - 1 - x; ny = H - 1 - y; break;
    case 3: nx = H - 1 - y; ny = x; break;
    default: break;
  }
  x = nx;
  y = ny;
}

// ---------------------------------------------------------------------------------------
// Load

static std::string TooLargeMessage(uintmax_t bytes) {
  return "Level text of " + std::to_string(bytes) + " bytes is larger than the limit of " +
         std::to_string(LoadLevel::maxFileBytes) + " bytes";
}

bool LoadLevel::ReadFile(const std::string& path, std::string& text, std::string& error) {
  switch (Files::ReadTextAtMost(path, maxFileBytes, text)) {
    case Files::ReadResult::Read:
      return true;
    case Files::ReadResult::TooLarge: {
      // The size as the folder lists it; a file that grew while it was read says less.
      std::error_code ec;
      // The error_code form does not throw. If the size cannot be had or is no longer over the
      // limit, the message gives the limit alone.
      uintmax_t size = std::filesystem::file_size(path, ec);
      error = !ec && size > maxFileBytes
                  ? TooLargeMessage(size)
                  : "Level text is larger than the limit of " + std::to_string(maxFileBytes) + " bytes";
      return false;
    }
    case Files::ReadResult::Unreadable:
      break;
  }
  error = "cannot read file";
  return false;
}

// An unreadable file ends like a level that fails to load: an error is logged and the game goes to
// the hub.
bool LoadLevel::LoadFileWithFailsafe(const std::string& path) {
  std::string text, error;
  if (ReadFile(path, text, error)) return LoadWithFailsafe(text);
  Log::Error("Exception when loading level: " + error);
  PauseMenu::CLErrorT = Time::time + 2;
  World::GoToHub();
  return false;
}

bool LoadLevel::ReloadFile(const std::string& path) {
  std::string text, error;
  int line = 0;
  // Check runs first because Load drops the current world before it reads a line. It covers the
  // text up to its Refs; a failure in the later steps of Load is still caught by LoadWithFailsafe.
  // When the file cannot be read at all, the reported line is 0.
  if (ReadFile(path, text, error) && Check(text, line, error)) return LoadWithFailsafe(text);
  // The level played stays as it was, and so does the save: the author fixes the file and
  // tries again.
  const std::string where = path + ":" + std::to_string(line) + ": error: " + error;
  Log::Warning("The level file did not reload, the level stays as it was: " + where);
  Notice::Show("Notice_ReloadFailed", where, 6);
  return false;
}

// Brings the shared state back to what the parser expects at the first line. Any new static that
// line parsing changes needs a reset here, and one in Check as well.
static void ResetForLoad() {
  ++LoadLevel::worldsDropped;
  LoadLevel::loadedTextHash.clear();
  // Everything that points into the old world first, then the world itself.
  Draw::FocusBlock = nullptr;
  Draw::MultiplePlayerFocusBlock = nullptr;
  Draw::ZoomOutAnimFocusBlock = nullptr;
  Draw::infPossessableHack = Draw::receptionPerformanceHack = false;
  Draw::infExitPreviews.clear();
  Draw::infEnterVoidBandaid = false;
  Break::floorToMove = nullptr;
  Break::Stop();
  Break::player = nullptr;
  Particle::lastFrameFocusLevel = Particle::lastFocusLevel = nullptr;
  World::tempLevelPlayerIn = nullptr;
  LoadLevel::blockStack.clear();
  LoadLevel::levelIDs.clear();
  LoadLevel::refLines.clear();
  Movement::moves.clear();
  Movement::Interloper = nullptr;
  UndoManager::Clear();
  World::ClearWorld();

  World::MoveCount = 0;
  World::DefaultAttemptOrder();
  World::shedEnabled = World::innerPushEnabled = World::WentToInfZone = false;
  World::ResetInspect();
  Hint::Reset();
  World::ResetWinState();
  World::ResetMultiplePlayersState();
  // The blocks that were moving belong to the world being dropped; the first move of the
  // new level must not wait a frame for them.
  World::AnyBlockMoving = false;
  World::FirstLevelSinceStartup = false;
  Block::DebugIDCounter = 0;
  TouchControls::DemoEndAnimT = 0;
  World::unlocking = World::celebration = false;
  World::celebrationT = World::celebrationStartT;
  World::celebrationLevel = nullptr;
  World::celebrationNumLevels = 0;

  LoadLevel::header = true;
  LoadLevel::customLevelPalette = -1;
  World::customLevelMusic = -1;
  // Must be set before parsing, as floor lines ask for it.
  LoadLevel::allWon = SaveFile::AllWon(SaveFile::Current);
  Draw::DrawStyle = Draw::DS::NORMAL;
  LoadLevel::randomize = LoadLevel::transformFlipH = false;
  LoadLevel::transformRotation = 0;
  cellsUsed = 0;
  recordsUsed = 0;
  currentLine = 0;
}

void LoadLevel::DropWorld() { ResetForLoad(); }

void LoadLevel::Load(const std::string& data) {
  // Warnings logged after the text has been read belong to no line.
  struct ContextReset {
    // Runs on normal returns and on exceptions alike. By the time a caller handles an error the
    // line context is already 0, so the handler has to use the number inside the exception.
    ~ContextReset() { Log::contextLine = currentLine = 0; }
  } contextReset;

  ResetForLoad();
  if (data.size() > maxFileBytes) throw LevelFormatError(0, TooLargeMessage(data.size()));
  loadedTextHash = Solver::TextHash(data);
  std::vector<TextLine> lines = SplitText(data);
  // Has to come before the first ParseLine: Block lines use the rotation to store their size, and
  // the palette check asks whether randomizing is on.
  SetRandomization(lines);

  for (const TextLine& line : lines) {
    currentLine = Log::contextLine = line.number;
    bool stop;
    try {
      stop = ParseLine(SplitFields(line.text));
    } catch (const FormatError& e) {
      // A bare FormatError knows no line, so it gets the number here.
      throw LevelFormatError(line.number, e.what());
    }
    if (stop) {
      // Cleared first, so that nothing logged on the way to the hub is tied to a line of this
      // text. The rest of the load is skipped because this world is being left.
      currentLine = Log::contextLine = 0;
      World::GoToHub();
      return;
    }
  }
  replacedDefinitions = false;
  for (size_t i = 0; i < refLines.size(); ++i) ProcessRefLine(refLines[i]);
  if (replacedDefinitions) {
    // Only the pointers leave the list; the erase deletes no Block. Refs nested in a replaced
    // definition could therefore still reach its level through parentBlock while they were
    // processed.
    auto& list = World::blocks;
    list.erase(std::remove_if(list.begin(), list.end(), [](const Block* b) { return b->replacedDefinition; }),
               list.end());
  }
  currentLine = Log::contextLine = 0;

  World::ComputeBlockLists();
  // Needs the player list that ComputeBlockLists has just filled.
  CheckDesignMistakes(World::playerBlocks);
  MaybeFillDonuts();
  CreateInfExitZones();

  const std::string name = World::currentLevelName;
  bool hub = World::InHub();
  if (hub) {
    DoHubModifications();
    Block* p = World::FindPlayerBlock();
    if (p) Hub::PositionPlayerOnHubStart(p);
    Draw::receptionPerformanceHack = p && p->OuterLevel && p->OuterLevel->hubAreaName == "Area_Reception";
  }

  // Built a second time after the donut, zone and hub steps, so that the button and preview code
  // below does not work with lists from before them.
  World::ComputeBlockLists();
  World::UpdateButtonsPressed();
  World::UpdateCoveringButtonSounds(false);
  if (Block* p = World::FindPlayerBlock()) Movement::DetectInfExitPreviews(p);
  Autotile::DoAutotile();
  for (Level* level : World::levels) ComputeLevelBorders(level);

  if (name == "palettes") {
    Draw::Palette = 0;
    ComputeBorderColors();
  } else if (randomize) {
    int p;
    // Draws until the number is not 5. This branch comes before the custom level's own choice, so
    // randomized mode overrides a palette given in the header.
    do p = Random::Range(0, 10);
    while (p == 5);
    ApplyPalette(p);
  } else if (name == "custom_level") {
    if (customLevelPalette >= 0) {
      ApplyPalette(customLevelPalette);
    } else {
      Draw::Palette = 0;
      ComputeBorderColors();
    }
  } else {
    ApplyPalette(Hub::GetScenePalette(name));
  }

  Draw::HueShift = name == "hue_shift";
  Draw::hueOffsetT = 8.8f;
  Draw::UpdateHueShift();
  Particle::PreWarm();

  Block* player = World::FindPlayerBlock();
  // Null when there is no player, the player stands in no level, or that level has no exit block;
  // the uses below allow for it.
  Block* playerExit = player && player->OuterLevel ? player->OuterLevel->GetExitBlock() : nullptr;
  if (hub) {
    if (playerExit && playerExit->OuterLevel) Particle::lastFrameFocusLevel = playerExit->OuterLevel;
    World::FirstFrameInHub = true;
  } else {
    // Reached only when the text was read without an error, so a level that failed to parse is not
    // remembered as the recent puzzle.
    World::RecentPuzzle = name;
  }

  Draw::FlipH = false;
  Draw::ZoomOutAnimFocusBlock = playerExit;
  Draw::PerpetualZoomIn = name == "zoom_in_anim";
  Draw::NumZoomOuts = 0;
  // The mode must be up to date before the next line asks for it, and PerpetualZoomIn has to be
  // set above because ZoomOutAnimT depends on it.
  Draw::UpdateCameraMode();
  if (Draw::CameraMode == Draw::CM::PerpetualZoomOut) Draw::PerpetualZoomOutPickNewBlock();
  Draw::ZoomOutAnimT = Draw::PerpetualZoomIn ? 7 : 9;
  Draw::ResetCameraOffset();
  Draw::TitleStuck = true;
  Draw::TitleT = 0;

  World::ControlsFadeT = 0;
  if (name == "possess_ii_block_v2") Draw::infPossessableHack = true;
}

namespace {

// What reading a level text changes outside the records it makes, kept while a text is
// checked in a scratch world and put back after it.
struct WorldAside {
  std::vector<std::unique_ptr<Level>> ownedLevels;
  std::vector<std::unique_ptr<Block>> ownedBlocks;
  std::vector<std::unique_ptr<Floor>> ownedFloors;
  std::vector<Level*> levels;
  std::vector<Block*> blocks;
  std::vector<Floor*> floors;
  std::vector<Block*> playerBlocks;
  std::vector<Floor*> fastTravelFloors;
  std::vector<Block*> blockStack;
  std::map<int, Level*> levelIDs;
  std::vector<LoadLevel::RefLine> refLines;
  bool header, randomize, transformFlipH;
  int transformRotation, customLevelPalette;
  Block* multiplePlayerFocusBlock;
  std::vector<World::Attempt> attemptOrder;
  bool showAttemptOrder, shedEnabled, innerPushEnabled;
  Draw::DS drawStyle;
  int customLevelMusic, debugIDCounter;
  int line;
  long long cells;
  int records;
  bool replaced;
  int contextLine;
  bool echo, capture;
  size_t captured;
  long long errorCount;
  Log::Line lastError;
  std::string levelName, textHash;

  // Exchanges the containers without copying or destroying a record, so pointers into the played
  // world stay valid. The members start out empty, so the first call leaves an empty world for the
  // check; the second brings the old one back.
  void Swap() {
    std::swap(ownedLevels, World::ownedLevels);
    std::swap(ownedBlocks, World::ownedBlocks);
    std::swap(ownedFloors, World::ownedFloors);
    std::swap(levels, World::levels);
    std::swap(blocks, World::blocks);
    std::swap(floors, World::floors);
    std::swap(playerBlocks, World::playerBlocks);
    std::swap(fastTravelFloors, World::fastTravelFloors);
    std::swap(blockStack, LoadLevel::blockStack);
    std::swap(levelIDs, LoadLevel::levelIDs);
    std::swap(refLines, LoadLevel::refLines);
  }
  WorldAside() {
    Swap();
    header = LoadLevel::header;
    randomize = LoadLevel::randomize;
    textHash = LoadLevel::loadedTextHash;
    transformFlipH = LoadLevel::transformFlipH;
    transformRotation = LoadLevel::transformRotation;
    customLevelPalette = LoadLevel::customLevelPalette;
    multiplePlayerFocusBlock = Draw::MultiplePlayerFocusBlock;
    attemptOrder = World::attemptOrder;
    showAttemptOrder = World::showAttemptOrder;
    shedEnabled = World::shedEnabled;
    innerPushEnabled = World::innerPushEnabled;
    drawStyle = Draw::DrawStyle;
    customLevelMusic = World::customLevelMusic;
    debugIDCounter = Block::DebugIDCounter;
    line = currentLine;
    cells = cellsUsed;
    records = recordsUsed;
    replaced = replacedDefinitions;
    contextLine = Log::contextLine;
    echo = Log::echo;
    capture = Log::capture;
    captured = Log::captured.size();
    errorCount = Log::errorCount;
    lastError = Log::lastError;
    // The real load says what it has to say; the check keeps quiet.
    Log::echo = Log::capture = false;
    // Read as a custom level, whatever is being played (the hub reads lines otherwise).
    levelName = World::currentLevelName;
    World::currentLevelName = "custom_level";
  }
  ~WorldAside() {
    // The scratch records go first: nothing else points at them.
    World::ownedLevels.clear();
    World::ownedBlocks.clear();
    World::ownedFloors.clear();
    // Afterwards the members hold the scratch world's plain pointers, whose records are already
    // deleted. They are only thrown away, never followed.
    Swap();
    LoadLevel::header = header;
    LoadLevel::randomize = randomize;
    LoadLevel::loadedTextHash = textHash;
    LoadLevel::transformFlipH = transformFlipH;
    LoadLevel::transformRotation = transformRotation;
    LoadLevel::customLevelPalette = customLevelPalette;
    Draw::MultiplePlayerFocusBlock = multiplePlayerFocusBlock;
    World::attemptOrder = attemptOrder;
    World::showAttemptOrder = showAttemptOrder;
    World::shedEnabled = shedEnabled;
    World::innerPushEnabled = innerPushEnabled;
    Draw::DrawStyle = drawStyle;
    World::customLevelMusic = customLevelMusic;
    Block::DebugIDCounter = debugIDCounter;
    currentLine = line;
    cellsUsed = cells;
    recordsUsed = records;
    replacedDefinitions = replaced;
    Log::contextLine = contextLine;
    Log::echo = echo;
    Log::capture = capture;
    // Cuts off anything captured during the check. Entries from before it are kept.
    if (Log::captured.size() > captured) Log::captured.resize(captured);
    Log::errorCount = errorCount;
    Log::lastError = lastError;
    World::currentLevelName = levelName;
  }
};

}  // namespace

bool LoadLevel::Check(const std::string& data, int& line, std::string& message) {
  line = 0;
  message.clear();
  if (data.size() > maxFileBytes) {
    message = TooLargeMessage(data.size());
    return false;
  }
  // Must exist before the first shared value below is changed, since it records what to put back.
  // Both outputs belong to the caller and are filled before its destructor runs.
  WorldAside aside;
  header = true;
  // Cells are read as written. Bounds are checked against the written size anyway, so a random
  // transform in the real load does not change which cells are accepted.
  randomize = transformFlipH = false;
  transformRotation = 0;
  customLevelPalette = -1;
  Draw::MultiplePlayerFocusBlock = nullptr;
  cellsUsed = 0;
  recordsUsed = 0;
  replacedDefinitions = false;
  try {
    for (const TextLine& text : SplitText(data)) {
      currentLine = Log::contextLine = text.number;
      bool stop;
      try {
        stop = ParseLine(SplitFields(text.text));
      } catch (const FormatError& e) {
        throw LevelFormatError(text.number, e.what());
      }
      if (stop) {
        // Only a version this game does not read stops a custom level's text.
        line = text.number;
        // The count from before the check shows whether an error was logged during it; only then
        // is lastError the reason for the stop and not something older.
        message = Log::errorCount > aside.errorCount ? Log::lastError.text : "Level text stops here";
        return false;
      }
    }
    for (const RefLine& ref : refLines) ProcessRefLine(ref);
  } catch (const LevelFormatError& e) {
    line = e.line;
    message = e.what();
    return false;
  } catch (const std::exception& e) {
    // This kind of exception carries no line number, so the line being read is used. The played
    // world's own value comes back only when aside is destroyed.
    line = currentLine;
    message = e.what();
    return false;
  }
  return true;
}

// Runs Load and turns any exception into a logged error and a trip to the hub. Load has dropped
// the old world by then, so there is no level to return to.
bool LoadLevel::LoadWithFailsafe(const std::string& data) {
  std::string message;
  int line = 0;
  try {
    Load(data);
    PauseMenu::CLErrorT = Time::time;
    return true;
  } catch (const LevelFormatError& e) {
    message = e.what();
    line = e.line;
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {
    message = "unknown failure";
  }
  // Set just for this message, since Load has already cleared the context on its way out. It stays
  // 0 for failures that name no line.
  Log::contextLine = line;
  Log::Error("Exception when loading level: " + message);
  Log::contextLine = 0;
  PauseMenu::CLErrorT = Time::time + 2;
  World::GoToHub();
  return false;
}
