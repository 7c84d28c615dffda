#pragma once
// The renderer: draw surface, camera, the recursive scene of nested levels and the
// overlays. One class of static state, defined across the files of this folder.

#include <string>
#include <vector>

#include "core/Records.h"
#include "core/Util.h"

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

  // A plain picture of the current level's root grid, straight from the world lists; it
  // stands in for the nested scene until that is drawn.
  static void DrawFlatPicture();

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

  // Tint from hue, saturation and value (0..1) with alpha, in half scale.
  static Color HSVToRGBGUI(float h, float s, float v, float a);
  // Localized text by key; the empty language means the current one.
  static std::string _(const std::string& key, const std::string& language = "");
};
