#pragma once
// The world of a loaded level: grids (Level), the blocks in their cells (Block) and the
// floor items under them (Floor). World owns every record; everything else refers to them
// with plain pointers. A level load drops the whole set at once.

#include <string>
#include <deque>
#include <vector>

struct Level;
struct Block;
struct Floor;
struct UnlockableWall;  // core/LoadLevel.h

struct Color {
  float r = 0, g = 0, b = 0, a = 0;
};

// A short-lived drawn copy of a block during enter, exit, possession and portal animations.
struct Phantom {
  Block* block = nullptr;
  int xpos = 0, ypos = 0;
  Level* outerLevel = nullptr;
  Block* exitedFrom = nullptr;
  bool face = false;
  Block* faceBlockForJustEnteredArray = nullptr;
  bool jumpIn = false, jumpOut = false;
  float animT = 0, animLength = 0;
  float x = 0, xFrom = 0, xTo = 0;
  float y = 0, yFrom = 0, yTo = 0;
  float xScale = 1, xScaleFrom = 1, xScaleTo = 1;
  float yScale = 1, yScaleFrom = 1, yScaleTo = 1;
  bool exiting = false;
  int exitingDX = 0, exitingDY = 0;

  // Advances the animation; removes this phantom from its level when it ends. Returns
  // false when the phantom was removed (it must not be touched afterwards).
  bool UpdateAnim();
};

// Small squares that levels shed and that celebrate; in the level's own coordinates.
struct Particle {
  float x = 0, y = 0, size = 0;
  float deltaX = 0, deltaY = 0, deltaSize = 0;
  float slowDown = 1;
  float hue = 0, sat = 0, val = 0;
  float hueStart = 0, satStart = 0, valStart = 0;
  Color color;
  bool celebration = false;

  // The particle system (render/Particles.cpp). Positions are relative to the level's
  // centre in units of its drawn width and height, y downward (the level spans -0.5..0.5).
  static Level* lastFrameFocusLevel;
  static Level* lastFocusLevel;
  static float particleT;
  static constexpr float blockPeriod = 0.6f, levelPeriod = 5.1f;
  static Color hardPortalColor, visualPortalColor;
  static void Init();
  static void Update();
  static void PreWarm();
  static void MoveParticles(Level* level, float deltaTime);
  static void MoveParticle(Particle& part, float deltaTime);
  static Particle* SpawnParticleBlock(Level* level, Block* block);
  static Particle* SpawnParticleLevel(Level* level);
  static Particle* SpawnParticlePortal(Level* level, Floor* floor, bool celebration);
  static void SpawnCelebrationEdgeParticles(Level* level);
  static Particle* CreateCelebrationEdgeParticle(Level* level);
};

struct Level {
  int width = 0, height = 0;
  std::vector<Block*> blocks;  // [x * height + y]
  std::vector<Floor*> floors;  // [x * height + y]
  // Element 0 is the exit block. A deque: a text may name tens of thousands of exit blocks
  // for one level, and each goes to the front.
  std::deque<Block*> BlocksWithThisAsTheirSubLevel;
  std::vector<Block*> infExitBlocks;
  std::vector<Block*> infEnterBlocks;
  std::vector<Block*> blockList;
  std::vector<Floor*> floorList;
  std::vector<Phantom> phantoms;
  std::vector<Particle> particles;
  int lastPartSpawnSide = -1;
  bool InfZone = false;
  float CamZoomFactor = 1;
  bool infExitBlockSet = false;
  bool leftWall = false, rightWall = false, upWall = false, downWall = false;
  bool FilledWithWalls = false;
  std::string hubAreaName;  // empty: none
  bool hasHubAreaName = false;
  float hubAreaNameT = 0, hubAreaNameTAtFull = 1000;
  bool hubShortcutWon = false;
  std::string indexDisplayName;
  bool hubShowInTUI = false;
  int tempFTXpos = 0, tempFTYpos = 0;
  int firstInfExitDX = 0;
  int index = -1;  // position in World::levels

  // Creates a level and appends it to World::levels.
  static Level* Create();

  void Init(int w, int h);
  void ResizeAndClear(int w, int h);
  bool InBounds(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  Block*& BlockAt(int x, int y) { return blocks[(size_t)x * (size_t)height + (size_t)y]; }
  Floor*& FloorAt(int x, int y) { return floors[(size_t)x * (size_t)height + (size_t)y]; }
  Block* GetBlock(int x, int y) const { return InBounds(x, y) ? blocks[(size_t)x * height + y] : nullptr; }
  Floor* GetFloor(int x, int y) const { return InBounds(x, y) ? floors[(size_t)x * height + y] : nullptr; }
  Block* GetExitBlock() const;  // null when no block is registered
  void SetExitBlock(Block* block);
  Block* GetInfExitBlock(int i) const;
  Block* GetInfEnterBlock(int i) const;
  void SetHubAreaName(const std::string& name) {
    hubAreaName = name;
    hasHubAreaName = true;
  }
  void UpdateAreaNameAnim();
};

struct Block {
  enum class AnimType {
    NORMAL = 0, ENTER_EXIT = 1, BUMP = 2, BUMP_HALT = 3, NUDGE = 4, STILL = 5,
    JUMP_IN = 6, JUMP_OUT = 7, SQUISH_IN_PLACE = 8
  };

  static constexpr float moveEyeOffset = 0.08f;
  static constexpr float randomEyeOffset = 0.08f;
  static int DebugIDCounter;

  Level* OuterLevel = nullptr;
  Level* SubLevel = nullptr;
  int xpos = 0, ypos = 0;
  bool IsPlayer = false;
  bool DrawIsPlayer = false;
  bool HubTransitionEyesJumpingIn = false;
  int PlayerOrder = 0;
  bool FlipH = false;
  bool TempFlipH = false, TempInnerPush = false;
  bool FadeFlipH = false;
  bool Possessable = false;
  int WallTileIndex = 0, WallTileIndexFlipH = 0;
  int SpecialEffect = 0;
  bool Locked = false;  // drawn with a red outline (special effect 14 in a level text)
  bool SokobanReferenceColors = false;
  float hue = 0, sat = 0, val = 0;
  float startHue = 0, startSat = 0, startVal = 0;
  Color borderColor;
  bool InspectHover = false;
  int DebugID = 0;
  std::vector<Block*> justEnteredArray;  // empty stands for "none"
  bool hasJustEnteredArray = false;
  bool justInfEntered = false;
  bool MovedSinceRestart = false;
  bool IsSomeInfEnterBlock = false;
  int SomeInfEnterNum = 0;
  bool IsSomeInfExitBlock = false;
  bool GeneratedInf = false;
  bool CoveringButtonLast = false;
  bool Unlocking = false;
  float UnlockingT = 0, UnlockingLength = 1.75f;
  bool UnlockingSuppressSound = false;
  int numRequired = 0, numSolved = 0, numSolvedUncapped = 0;
  bool Counting = false;
  float CountingT = -2.5f;
  int CountingTotalDelta = 0, CountingDelta = 0;
  float CountingScaleT = 0;
  int xposStart = 0, yposStart = 0;
  Level* OuterLevelStart = nullptr;
  bool IsPlayerStart = false;
  int PlayerOrderStart = 0;
  bool FlipHStart = false;
  std::string unlockerScene;  // empty: none
  bool Moving = false;
  float AnimT = 0, AnimLength = 0;
  AnimType Anim = AnimType::NORMAL;
  float DrawXOffset = 0, DrawXOffsetStart = 0, DrawXOffsetTo = 0;
  float DrawYOffset = 0, DrawYOffsetStart = 0, DrawYOffsetTo = 0;
  float DrawXScale = 1, DrawXScaleStart = 1, DrawYScale = 1, DrawYScaleStart = 1;
  bool SmallBumpHalt = false, DrawNudgeHoriz = false;
  float FaceAnimT = 8, MiscAnimT = 8;
  float LookAnimT = 0, eyeXOffset = 0, eyeYOffset = 0, eyeXOffsetTo = 0, eyeYOffsetTo = 0;
  int lastPartSpawnSide = -1;
  bool listedAsInterior = false;  // Init has put it in some level's BlocksWithThisAsTheirSubLevel
  bool replacedDefinition = false;  // a Ref took over as exit block: the load drops it from World::blocks

  // Creates a block with the defaults above, appends it to World::blocks and numbers it.
  static Block* Create();

  void Init(int x, int y, Level* outerLevel, Level* subLevel);
  bool IsWall() const { return SubLevel == nullptr; }
  void SetJustEntered(std::vector<Block*> blocks) {
    justEnteredArray = std::move(blocks);
    hasJustEnteredArray = true;
  }
  void ClearJustEntered() {
    justEnteredArray.clear();
    hasJustEnteredArray = false;
  }

  // Runs the action of the floor item under a player; true when an action was taken.
  bool HandleActionFloor();
  // Move animation (turns/Animation.cpp).
  void UpdateAnimation(bool increment, bool incrementNonMovement);
  void StopMoving();
  // Hub animations (hub/HubBuild.cpp).
  void UpdateUnlocking();
  void UpdateCounting();
};

struct Floor {
  enum class FloorType {
    Button = 0, PlayerButton = 1, LevelPortal = 2, Info = 3, Item = 4, Label = 5,
    BreakFloor = 6, FastTravel = 7, GalleryFloor = 8, DemoEnd = 9, Smile = 10, Show = 11
  };
  enum class LS { Straight = 0, HorizFirstL = 1, VertFirstL = 2, HorizFirstS = 3, VertFirstS = 4 };
  struct UnlockLine {
    int dx = 0, dy = 0;
    LS shape = LS::Straight;
    bool lastPortal = false, finishToReception = false, lit = false, thick = false;
  };

  Level* OuterLevel = nullptr;
  int xpos = 0, ypos = 0;
  FloorType Type = FloorType::Button;
  std::string SceneName;
  bool Won = false;
  bool Unlocked = false;
  int Hard = 0;
  float AnimT = 0;
  float ThumbnailAnimDeltaT = 1.75f;
  std::vector<UnlockLine> UnlockLines;
  int lastPartSpawnSide = -1;
  int SinglePortalExitDX = 0, SinglePortalExitDY = 0;
  int celebrationIndex = 0;
  bool celebrationPopped = false;
  float celebrationSizeT = 0;
  std::string info;
  bool localizeInfo = false;
  bool star = false, hundredPercent = false;

  // Creates a floor item and appends it to World::floors.
  static Floor* Create();

  void Init(int x, int y, Level* outerLevel, FloorType type);
  void UpdateAnimation();  // hub/HubBuild.cpp
  // The shape of an unlock line from `floor` (to `otherFloor` when it leads to a portal);
  // `uws` are the lock walls that the portal's puzzle opens, or null.
  static LS ComputeUnlockLineShape(Floor* floor, Floor* otherFloor, const UnlockLine& line, bool unlockWall,
                                   const std::vector<UnlockableWall>* uws);
};

const char* FloorTypeName(Floor::FloorType t);
const char* AnimTypeName(Block::AnimType t);
