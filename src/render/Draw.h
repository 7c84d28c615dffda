#pragma once
// The renderer: draw surface, camera, the recursive scene of nested levels and the
// overlays. One class of static state, defined across the files of this folder.

#include <string>
#include <vector>

#include "core/Records.h"
#include "core/Util.h"
#include "ui/SaveFile.h"

struct Draw {
  enum class DS { NORMAL = 0, TUI, TUI_COLOR, QUICK_ANIM, GRID };
  enum class CM { Synced = 0, Gradual, PerpetualZoomOut, Title, SpecificBlock };

  // A preview of where an endless exit leads, drawn at the edge of the player's level:
  // leaving that level in direction (dx, dy) passes through exitBlocks, in order, the last
  // one being the infinite-exit block the repetition leads into.
  struct InfExitPreview {
    int dx = 0, dy = 0;
    std::vector<Block*> exitBlocks;
  };

  // ---- Draw surface ------------------------------------------------------------------
  // One destination rectangle in whole screen pixels (origin top-left, y down), painted
  // with a texture and a half-scale tint or written with text. The clamp is a clip
  // rectangle applied arithmetically: textured rectangles are cropped together with their
  // texture coordinates, so nothing is ever squeezed at a clip edge.

  struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
  };
  enum class SquareFont { Main = 0, FixedWidth = 1 };
  enum class TextAnchor { UpperLeft = 0, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
                          LowerLeft, LowerCenter, LowerRight };
  // How DrawText writes: full-scale colour, anchor, size in pixels, font, weight. Long
  // lines wrap at word boundaries inside the rectangle; text may run past its bottom.
  struct TextStyle {
    Color textColor{1, 1, 1, 1};
    TextAnchor alignment = TextAnchor::UpperLeft;
    int fontSize = 20;
    SquareFont font = SquareFont::Main;
    bool bold = true;
    bool wordWrap = true;
  };

  enum class DrawTicketType {
    BlockBacking = 0, BlockBorder = 1, Face = 2, Press = 3, EditorSelected = 4, InspectHover = 5,
    LevelPortal = 6, LevelPortalMarker = 7, LevelInfo = 8, FlipShine = 9, CloneShine = 10, Info = 11,
    BlockLines = 12, FinishGlow = 13, QuickAnimButton = 14, Item = 15, InfEffect = 16, AreaName = 17,
    BreakFloor = 18, DemoEnd = 19
  };
  // One piece of work of the nested scene: where a block (or floor) lies on the screen,
  // with the clip it is drawn under. x, y are the centre; the clip is top-left and size.
  struct DrawTicket {
    DrawTicketType type = DrawTicketType::BlockBacking;
    Block* block = nullptr;
    Floor* floor = nullptr;
    double x = 0, y = 0, width = 0, height = 0;
    bool flipH = false;
    bool phantom = false;
    bool clamp = false;
    double clampX = 0, clampY = 0, clampWidth = 0, clampHeight = 0;
    bool facePhantom = false;
    double staticWidth = 0, staticHeight = 0;
    int depth = 0;
    // The enclosing blocks, innermost first, as the head of a chain in Draw::parentLinks
    // (-1 for none): tickets share their parents' chains, so making one never allocates.
    int parents = -1;
    bool cloneFade = false;
    // A box too small to show its interior: painted as one quad of its average colour.
    bool flat = false;
  };

  static Rect drawRect;
  static Rect sourceRect;  // normalized texture coordinates, v upward
  static const Rect sourceRectFull;
  static bool clamp;
  static Rect clampRect;
  static TextStyle textguiStyle;
  static bool textguiStyleCreated;
  static int screenWidth, screenHeight;
  static int numDrawTextureCalls;

  // Tints every drawing Part shares (half scale).
  static constexpr Color neutralColor{0.5f, 0.5f, 0.5f, 0.5f};
  static constexpr Color blackColor{0, 0, 0, 1};

  // Reads the screen size from the platform (each frame update and repaint).
  static void ReadScreenSize();
  // The text style starts as a bold 20-pixel main font; DrawText overrides it per call.
  static void CreateTextStyle();

  // Left and top truncate toward zero, and so do the right and bottom edges, so rectangles
  // that share an edge in real numbers share it in pixels.
  static void SetDrawRect(double x, double y, double width, double height);
  static void SetDrawRectBounds(double x, double y, double x2, double y2);
  // Whether a rectangle given by its centre and size overlaps the screen (strictly).
  static bool RectOnScreen(double xCenter, double yCenter, double width, double height);
  static bool DrawRectOnScreen();
  // Paints a texture (Textures.h) into drawRect; skipped off screen and outside the clamp.
  static void DrawTexture(int texture, Color color);
  // Writes text into drawRect; text ignores the clamp and is not counted.
  static void DrawText(const std::string& text, Color color, TextAnchor alignment, int fontSize,
                       SquareFont font = SquareFont::Main);
  // The language whose glyph forms the next texts take; empty: the current language.
  static std::string textLanguage;
  // A straight bar of the given width from start to end, rotated about the start.
  static void DrawLine(Vector2 start, Vector2 end, float width, Color color);
  static void DrawLine(float x1, float y1, float x2, float y2, float width, Color color);

  static void EnableClamp(float x, float y, float width, float height);
  static void EnableTicketClamp(const DrawTicket& ticket);
  // Narrows an active clamp to its intersection with the rectangle; may leave it empty,
  // and an empty clamp suppresses every textured rectangle until it is changed.
  static void EnableClampAndStack(float x, float y, float width, float height);
  static void EnableClampAndStackTicket(const DrawTicket& ticket);
  static void DisableClamp();
  static void ClampTicket(DrawTicket& ticket, double centerX, double centerY, double width, double height);
  static void ClampTicketSelfBounds(DrawTicket& ticket);
  static void StackClampTicket(DrawTicket& ticket, double centerX, double centerY, double width, double height);
  static void ClampTicketMinMax(DrawTicket& ticket, double xMin, double yMin, double xMax, double yMax);


  // Focus and camera.
  static Block* FocusBlock;
  static Block* MultiplePlayerFocusBlock;
  static Block* ZoomOutAnimFocusBlock;
  static CM CameraMode;
  static bool FlipH;
  static bool CameraMovedThisTurn;
  static bool cameraMoving, cameraUnpause, cameraUnpauseIgnoreOneDelta;
  static float cameraUnpauseLastY;
  static bool PerpetualZoomIn;
  static int NumZoomOuts;
  static float ZoomOutAnimT, ZoomOutAnimDT, ZoomOutAnimDDT;
  static bool TitleStuck;
  static float TitleT;
  static float endZoomRedoHoldT;

  // Style and colour.
  static DS DrawStyle;
  static int Palette;
  static bool HueShift;
  static float hueOffsetT;

  // Special cases of particular levels.
  static bool infPossessableHack, receptionPerformanceHack, infEnterVoidBandaid;
  static std::vector<InfExitPreview> infExitPreviews;

  static void Init();
  static void Update(bool moveCamera);
  static void DrawEverything();
  static void UpdateCameraMode();
  static void PerpetualZoomOutPickNewBlock();
  static void ResetCameraOffset();
  // Starts the camera's glide of a turn from offset (x, y) and scale (xs, ys) over length
  // seconds; flip: the view mirrors during the glide.
  static void SetCameraOffset(float x, float y, float xs, float ys, float length, bool flip);
  // The camera offset of a move in the quick-animation style.
  static void QuickAnimCamOff(float x, float y, float xs, float ys);
  static void UpdateHueShift();
  static void ShowStart();

  // Colour from hue, saturation and value (0..1) with alpha, in full scale.
  static Color HSVToRGB(float h, float s, float v, float a);
  // The same as a tint, in half scale.
  static Color HSVToRGBGUI(float h, float s, float v, float a);
  // Localized text by key; the empty language means the current one.
  static std::string _(const std::string& key, const std::string& language = "");


  // ---- Camera (render/Camera.cpp) ------------------------------------------------------
  static float AnimT, AnimLength;
  static float newCamT;
  static float newX, newY, newXS, newYS;
  static float usedX, usedY, usedXS, usedYS;
  static float drawOffsetXStart, drawOffsetYStart, drawOffsetXScaleStart, drawOffsetYScaleStart;
  static float focusFractNormal, focusFractQuickAnim, focusFractPause;
  static double blockXLast, blockYLast, blockWLast, blockHLast;
  static float hueOffset;
  static float portalFlashT;
  static float tuiAnimT;
  static float creditsT;
  static int TitleTex;  // the title picture, 0 while there is none
  static bool creditsUpReleased, creditsDownReleased;

  // What the focus computation hands to the rest of the scene pass.
  struct Focus {
    Block* block = nullptr;
    double x = 0, y = 0, width = 0, height = 0;
    bool flipH = false;
    float titleAlpha = 0;
    bool hasCloneFade = false;
    DrawTicket cloneFadeTicket;
  };

  static float GetFocusFractPause();
  // A desktop window taller than wide: the paused scene sits at the top and the menu
  // under it, across the width, since beside the scene there is no room for its rows.
  static bool StackedPauseLayout();
  // The centre height of the pause square (the screen's middle unless stacked).
  static double PauseSceneCenterY();
  static bool UseGridOrTUIDrawStyle();
  // The glide fraction of the camera animation, 0 when no glide runs.
  static float CameraGlideFraction();
  static bool SecondHalfOfGlide();
  // Chooses the focus block (null with a warning when there is none) and its rectangle.
  static void ComputeFocus(Focus& focus);
  static void DrawTitleOverlay(const Focus& focus);
  // A title line: the localized text with the name put in place of "{0}".
  static std::string TitleLine(const std::string& key, const std::string& name);

  // ---- Recursive scene drawing (render/SceneTickets.cpp) --------------------------------
  struct TicketQueue {
    std::vector<DrawTicket> items;
    size_t head = 0;
    bool Empty() const { return head >= items.size(); }
  };
  struct ParentLink {
    Block* block = nullptr;
    int next = -1;
  };
  static TicketQueue qHighFloor, qStill, qBump, qPhant, qPhantMove, qPhantFace, qMove, qMoveSmall,
      qPortalMarker, qPossessable, qFace, qInfEffect, qShine, qLev, qInfo, qQuickAnimButtons;
  static std::vector<ParentLink> parentLinks;
  // A level packed with copies of itself can ask for millions of tickets and cells; past
  // these budgets in one repaint the deepest interiors are left out, so a repaint always
  // ends quickly.
  static constexpr int maxTicketsPerRepaint = 100000;
  static constexpr long maxCellVisitsPerRepaint = 1000000;
  static int numTicketsThisRepaint;
  static long numCellVisitsThisRepaint;
  static float minDrawSize, minDrawSizeParticles;
  // A box whose interior cells would be drawn smaller than this many pixels is painted as
  // one quad of what its interior looks like on average, instead of being recursed into:
  // the cost of a repaint is bounded by the pixels it covers, not by the boxes that exist.
  static constexpr double flatCellSize = 4.0;
  // The colour a box looks like on average when drawn w x h pixels (half-scale tint).
  static Color FlatBoxColor(const Block* block, double width, double height, bool cloneFade);
  static void DrawFlatBox(const DrawTicket& ticket);
  // The outline of a box says something at any size: it covers a button, it is locked,
  // an endless exit or inside an infinite zone.
  static bool OutlineMatters(const Block* block);
  // What a level holds when every cell is a still box of one colour around one interior:
  // such an interior, seen small, is painted as one quad with its seams. Worked out once
  // per drain for each level (drainEpoch counts the drains).
  struct UniformInterior {
    bool uniform = false, sameInterior = true, faces = false;
    bool full = false;    // an opaque box in every cell (nothing of the floor shows)
    bool moving = false;  // some box of it is moving
    int holes = 0;        // cells without a block (and without a floor item)
    const Block* sample = nullptr;
    int width = 1, height = 1;  // the size of the boxes' interior
  };
  static unsigned drainEpoch;
  static const UniformInterior& UniformContents(const Level* level);
  static void DrawPackedFlat(const DrawTicket& ticket, const Level* level, double left, double top, double cw,
                             double ch, const UniformInterior& uniform);
  static int maxDepthMovingBlocks;
  static bool iii;

  static void Enqueue(TicketQueue& queue, const DrawTicket& ticket);
  // A ticket that draws block b (its backing and, through it, its inside) in the given rectangle.
  static DrawTicket BackingTicket(Block* b, double x, double y, double w, double h, bool flip, int depth);
  static bool Dequeue(DrawTicket& out);
  static void Drain();
  static void ProcessTicket(const DrawTicket& ticket);
  static void DrawThisTicket(const DrawTicket& ticket);
  static void GoOutOneLevel(const Block* block, double& x, double& y, double& width, double& height, bool& flipH);
  static void DrawOrEnqueueFloor(Floor* floor, double childX, double childY, double staticChildWidth,
                                 double staticChildHeight, const DrawTicket& ticket);
  static bool WallShadowCull(const Block* block);
  static bool ShouldSimpleSlide(const DrawTicket& ticket, const Block* childBlock);
  static void SquishySlideX(double& xs, double& ys, float time);
  static void SquishySlideY(double& xs, double& ys, float time);
  // The k-th enclosing block of a ticket (0 = innermost), or null past the chain's end.
  static Block* TicketParent(const DrawTicket& ticket, int k);
  static int PushParent(Block* block, int next);
  // Sets the per-repaint limits from the current level.
  static void SetDrawLimits();

  // ---- Blocks, walls and faces (render/Blocks.cpp) --------------------------------------
  static const Color shadowColor, blockGradientColor;
  static bool hubBorderThicknessHack;
  static int numDrawBlockCalls;

  static void ComputeBlockColor(const Block* block, float fractionOfScreen, bool cloneFade, float& hue, float& sat,
                                float& val);
  static Color ComputeWallColor(const Block* parentBlock, float fractionOfScreen, bool cloneFade);
  static Color LineColor(const Block* block, bool active, float fractionOfScreen);
  static float cloneIntensity(const Block* block, bool cloneFade);
  static float flipIntensity(const Block* block, bool cloneFade);
  static void DrawBlock(const DrawTicket& ticket);
  static void DrawWall(float x, float y, float w, float h, const Block* block, bool wallFlipH, Color color);
  static float ComputeBorderThickness(float width, float height);
  static float ComputeBorderThicknessBlock(float width, float height, const Block* block, float staticWidth,
                                           float staticHeight);
  static void DrawBlockBorder(float centerX, float centerY, float width, float height, float staticWidth,
                              float staticHeight, const Block* block, bool flipH, int depth);
  static void DrawBlockShadow(float centerX, float centerY, float width, float height, const Block* block, bool flipH,
                              float staticWidth, float staticHeight);
  static void DrawInfEffect(float xCenter, float yCenter, float width, float height, const Block* block,
                            bool cloneFade);
  static void DrawFlipShine(float xc, float yc, float width, float height, const Block* block, bool flipH,
                            bool cloneFade, int depth);
  static void DrawFace(float cx, float cy, float width, float height, const Block* block, bool facePhantom,
                       bool flipH, bool cloneFade);
  static void DrawGlyphs(const DrawTicket& ticket);
  // A block covers a button (or a player button, for a player) in its level.
  static bool CoveringButton(const Block* block);

  // ---- Floors, portals and labels (render/Floors.cpp, render/Thumbnails.cpp) ------------
  static const Color wonPortalColor, lockedPortalColor;
  static int numPortalTexLoaded;
  static constexpr int maxPortalTexLoadsPerRepaint = 30;

  static void DrawButton(float centerX, float centerY, float width, float height, const Floor* floor,
                         bool playerButton, bool infoButton, Color infoColor);
  static void DrawPortal(float centerX, float centerY, float width, float height, Floor* floor);
  static void DrawPortalMarker(float centerX, float centerY, float width, float height, const Floor* floor);
  static void DrawPortalShadow(float centerX, float centerY, float width, float height, const Floor* floor,
                               bool flipH, float staticWidth, float staticHeight);
  static void DrawPortalLines(const Floor* floor, float childX, float childY, float staticChildWidth,
                              float staticChildHeight, Color lineColorActive, Color lineColorInactive);
  static void DrawPortalLine(float fromX, float fromY, float toX, float toY, int sm, int sp, Color lineColor);
  static void DrawSmileFloor(float xCenter, float yCenter, float width, float height, const Floor* floor, Color color);
  static void DrawFastTravel(float xCenter, float yCenter, float width, float height, const Floor* floor, Color color);
  static void DrawBreakFloor(float xCenter, float yCenter, float width, float height, const Floor* floor, Color color);
  static void DrawGalleryFloor(float xCenter, float yCenter, float width, float height, const Floor* floor,
                               Color color);
  static void DrawInfo(float xCenter, float yCenter, float width, float height, const Floor* floor);
  static void DrawAreaName(const DrawTicket& ticket);
  static bool ShouldDisplayAreaName(const std::string& area);
  static void DrawInspectHover(float centerX, float centerY, float width, float height);
  // The thumbnail texture of a puzzle, made on first use from its level text; 0 when the
  // puzzle has none (and a load was not possible this repaint).
  static int PortalThumbnail(const std::string& sceneName);
  // Renders a level text into a square RGBA picture of side `size`; false when the text
  // holds nothing to draw.
  static bool RenderThumbnail(const std::string& levelText, const std::string& sceneName, int size,
                              std::vector<uint8_t>& rgba);
  static void ClearThumbnailCache();

  // ---- Repaint order and scene pass (render/Repaint.cpp) --------------------------------
  static int numLevelsUp;
  static bool firstRepaintDone;

  static void DrawBlocks();
  static void DrawLoadError();
  static void DrawGridStyle();
  static void DrawFastTravelOverlay(const Focus& focus, const DrawTicket& root);
  static void DrawBreakOverlay(const DrawTicket& root);
  static void DrawGalleryOverlay(const Focus& focus);
  // The gallery's pictures by slot (0 .. 12), made on first use; 0 when a slot has none.
  static std::vector<int> GalleryTex;
  static const char* const galleryPuzzles[13];
  static int GalleryPicture(int index);

  // ---- Void (render/Void.cpp) -------------------------------------------------------
  // Grey squares drifting over the black behind the world, in screen pixels; sizes and
  // speeds are fractions of the shorter screen side.
  struct VoidParticle {
    float x = 0, y = 0, size = 0, direction = 0, speed = 0;
    Color color{0, 0, 0, 1};
    float dDirection = 0, sizeT = 0, dSizeT = 0, maxSizeScale = 1;
    float nextChange = 0;
    float hidden = 0;  // 1: faded away under text
  };
  static std::vector<VoidParticle> voidParticles;
  static constexpr int numVoidParticles = 55;
  static int screenWidthLast, screenHeightLast;
  static bool recordedResolution;
  static void InitVoid();
  static void UpdateVoid();
  static void DrawVoid();
  static void DrawVoidOld();
  // Text is read above the void: where a square drifts under text written over the void it
  // fades out, and comes back once past. The ink of the texts written after the void in the
  // last repaint, and in this one so far.
  static std::vector<Rect> voidKeepOut, voidKeepOutNext;
  static bool voidDrawn;  // this repaint painted the void: texts after it keep it away
  static void KeepVoidFromText(const std::string& text, float size, bool wrap);
  // A picture painted once, with no frames before it (screenshots): the squares under the
  // text of the last repaint are out of the way at once.
  static void SettleVoidUnderText();
  static float RandomDDirection();
  static float RandomDSizeT();
  static float RandomChangeTime();

  // ---- Touch buttons (render/TouchButtons.cpp) ------------------------------------------
  static constexpr Color demoButtonColor{0.5f, 0.5f, 0.5f, 1};
  static void DrawButtons();
  // True on screens narrower than about 3:2: the control hints move to the screen's middle.
  static bool UseScreenSpaceControls();

  // ---- Text style (render/TUI.cpp) ----------------------------------------------------
  // Every level side by side as text: one fixed-width character per cell, each level named
  // by an index character that also stands for it wherever a box shows it.
  static std::vector<Level*> tuiLevels;  // the level list while the text is drawn
  static bool tuiLevelsSet;              // false: no list (outside DrawTUI)
  static constexpr const char* indexCharacters = "123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  static constexpr char indexCharacterOverflow = 'z';
  static constexpr float cellYToX = 0.55f, cellYToH = 1;
  static constexpr Color whiteColor{0.95f, 0.95f, 0.95f, 1};
  static constexpr Color lockedPortalTUIColor{0.3f, 0.3f, 0.3f, 1};
  static Color flashingPortalTUIColor;
  static void DrawTUI();
  // Where the flat styles (text and grid) lay the levels out: the given share of the screen
  // while playing; while the pause menu is open it glides into the pause square beside the
  // menu, as the nested picture does, so that the menu never covers it.
  static void FlatStyleArea(double share, double& centerX, double& centerY, double& width, double& height);
  static void TUIDrawLevel(Level* level, float leftX, float topY, int fontSize);
  // Full-scale colour of a level: its exit block's, brighter while winning.
  static Color TUILevelColor(const Level* level);
  static std::string levelChar(const Level* level);
  // What one cell of a level shows in the text style, and in which colour (full scale);
  // `inverted`: a clone, painted as a block of that colour with a black character.
  static void TUICell(const Level* level, int x, int y, char& character, Color& color, bool& inverted);
  // The layout of the text style for a list of level sizes in an area: the font size and
  // the row limit (columns per row) that give the largest characters; size 0: none.
  static void TUILayout(const std::vector<Level*>& levels, float areaWidth, float areaHeight, int& fontSize,
                        int& rowLimit, int& columns, int& lines);
  // The draw-style shortcut: normal, grid, text and back (the quick-animation style on
  // levels named "oldstyle_..."); other styles are left alone.
  static void CycleDrawStyle();

  static void DrawPauseMenu();
  static void DrawNumWon();
  // The count of puzzles won in the current save, as the pause menu shows it.
  static std::string NumWonString();
  static int PauseMenuFontSize();
  // The label of a save slot, and a play time as hours and minutes ("01:05").
  static std::string SlotString(const SaveFile::SaveData& data, int slot);
  static std::string PlaytimeString(float playtime);
  // The settings row that opens the language menu, also named in a second language.
  static std::string LanguageSettingName();
  // A text with "{0}", "{1}", ... replaced by the arguments.
  static std::string Format(const std::string& pattern, const std::vector<std::string>& args);
  static void DrawControlsText(double focusX, double focusY, double focusW, double focusH, double centeredSize);
  // The puzzles whose boxes hold small rooms worth looking into: beside them the key hints
  // show how to zoom in.
  static const std::vector<std::string> zoomHintPuzzles;
  static std::vector<Level*> ComputeTUILevels();
  static void DrawDemoEnd(float at);
  static void DrawCreditsText(double centerY);
  static void ConstructCreditsString();
  static void DrawControl(const std::string& actionName, const std::string& displayName, const std::string& groupName,
                          double xCenter, double yCenter, int fontSize, Color color);
  static int creditsLines;
  static std::string creditsString;
  // Ends the roll once its text has scrolled past the top of the screen: back to the menu
  // it came from, or into the fade after the end of the game.
  static void CheckCreditsEnd();
  // The credits text in `language` (the current one when empty), CR LF line ends.
  static std::string CreditsText(const std::string& language = "");

  // ---- Show mode (extras/Show.cpp) ------------------------------------------------------
  // The atlas of block pictures cut into 46 x 46 tiles that move, scale and reshuffle
  // through an endless cycle of scenes.
  struct ShowBlock {
    float x = 0, y = 0, w = 0, h = 0;  // top-left and size, in units of the show square
    float xStart = 0, yStart = 0, xFrom = 0, yFrom = 0, xTo = 0, yTo = 0;
    float wStart = 0, hStart = 0;
    int xInt = 0, yInt = 0;
  };
  enum class S { FileIn = 0, Ocean = 1, Shuffle = 2, Title = 3, Pulse = 4 };
  enum class Shuffle { Standard = 0, Random = 1, Color = 2 };
  static constexpr int numBlocks = 2077, cols = 46, rows = 46;
  static std::vector<ShowBlock> showBlocks;
  static S show;
  static float showT;
  static int showIndex;
  static float showTransitionT;
  static bool showLeaving;
  static Shuffle shuffle;
  static std::vector<int> shuffleFrom, shuffleTo, shuffleColorTargets;
  static std::vector<float> shuffleOffsets, fileInOffsets, titleOffsets;
  static bool fileIn;
  static int fileX, fileY;
  static float fileInLength, fileInMaxOffset, fileInMoveLength;
  static bool lastFileInWasFast;
  static float oceanIntensity, oceanDir;
  static constexpr float oceanLength = 11, oceanPause = 0.75f, shuffleLength = 13;
  static constexpr float titleLength = 20, titleInMaxOffset = 3, titleInLength = 11, titleHoldLength = 0,
                         titleOutLength = 8;
  static constexpr float pulseLengthA = 2, pulseLengthB = 4, pulseLength = 4.5f, pulseMaxOffset = 1.4f,
                         pulseInLength = 0.6f;
  static std::vector<std::pair<int, int>> titlePos;
  static std::vector<std::pair<float, float>> titleFloatPos;
  static int titleTexWidth;
  static bool pulseReverse;
  // The pictures of show mode (made by ShowInit): the tile atlas, the player drawn large
  // and the title mask.
  static int AllBlocksShaderTex, ShowPlayerTex;
  static void ShowInit();
  static void ShowUpdate();
  static void ShowDraw();
  static bool ShowActive();
  static void PickNextShow();
  static void InitFileIn(bool forceSpeed, bool forceFast, bool first);
  static void InitTitle();
  static void InitShuffle();
  static void InitPulse();
  static float intCoordToFloatPos(int c) { return (float)c / 46.0f; }
  // Reads the title mask: the opaque pixels, rows from the bottom up, as title targets.
  static void ReadTitleMask(int width, int height, const std::vector<uint8_t>& alphaRowsFromBottom);
  // Escape in show mode: the pause menu on its show page.
  static void ShowOpenMenu();
};
