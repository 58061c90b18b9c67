#pragma once
// Display objects: the tree every screen draws into. The game may rely on this:
// - Objects live in groups; a group owns its children. removeSelf() detaches and deletes an
//   object with its children at once, cancelling its transitions; pointers to it are then dead.
// - Positions are in content points (the content area of the display configuration), relative to
//   the parent group. (x, y) is where the object's anchor point sits; anchors run 0..1 across the
//   object's own width and height (0.5, 0.5 = centre, the default).
// - Children draw in insertion order (later on top); touches test the topmost visible object
//   first and stop at the first listener that returns true.
// - Every object may carry a test id; ids are how the driver and tests find things.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace display {

struct Color {
  double r = 1, g = 1, b = 1, a = 1;
};

struct Bounds {
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  double width() const { return xMax - xMin; }
  double height() const { return yMax - yMin; }
  bool contains(double x, double y) const { return x >= xMin && x <= xMax && y >= yMin && y <= yMax; }
};

enum class Kind { Group, Image, Sprite, Rect, Text, TextField, ScrollList, Capture, Emitter };
const char* kindName(Kind kind);

// Where an image file lies: the game's own assets, the documents folder, or a full path that the
// platform handed over (a photo the player picked) - never a name read from a save.
enum class Folder { Resources, Documents, Outside };

class Object;
class Group;

struct Touch {
  enum class Phase { Began, Moved, Ended, Cancelled };
  Phase phase = Phase::Began;
  int id = 0;           // one id per finger
  double x = 0, y = 0;  // content coordinates
  double xStart = 0, yStart = 0;
  Object* target = nullptr;  // the object whose listener is called
};
// Return true when the touch was handled; it then goes no further down.
using TouchListener = std::function<bool(const Touch&)>;

class Object {
 public:
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  virtual Kind kind() const = 0;

  std::string id;  // test id
  double x = 0, y = 0;
  double anchorX = 0.5, anchorY = 0.5;
  double xScale = 1, yScale = 1;
  double rotation = 0;  // degrees, clockwise
  double alpha = 1;
  bool isVisible = true;
  // Touch an invisible or fully transparent object anyway (veils that catch every touch).
  bool isHitTestable = false;
  Color tint;  // multiplies the object's own colours

  // Natural size in points, before scale (a group's is the extent of its children).
  virtual double width() const { return width_; }
  virtual double height() const { return height_; }
  void setSize(double w, double h);

  Group* parent() const { return parent_; }
  void removeSelf();
  void toFront();
  void toBack();
  void moveBelow(Object* sibling);  // just under a sibling of the same group
  Bounds contentBounds() const;     // in content coordinates, after every parent's transform
  void localToContent(double lx, double ly, double& cx, double& cy) const;
  void contentToLocal(double cx, double cy, double& lx, double& ly) const;
  bool visibleOnScreen() const;  // this and every parent visible, with alpha above 0

  void addTouchListener(TouchListener listener) { touch_ = std::move(listener); }
  bool hasTouchListener() const { return static_cast<bool>(touch_); }
  bool dispatchTouch(const Touch& touch);

  // A mask image (white shows, black hides), stretched over the object's natural size.
  void setMask(const std::string& file) { mask_ = file; }
  const std::string& mask() const { return mask_; }

  // What a test reads: the image file or the text shown, "" for others.
  virtual std::string content() const { return ""; }

  // A token that empties when this object dies (see Weak).
  std::weak_ptr<Object*> lifeToken() const { return life_; }

 protected:
  Object() = default;
  double width_ = 0, height_ = 0;

 private:
  friend class Group;
  Group* parent_ = nullptr;
  TouchListener touch_;
  std::string mask_;
  std::shared_ptr<Object*> life_ = std::make_shared<Object*>(this);
};

// A pointer that turns null when its object is deleted: for objects that outlive the code that
// made them in someone's memory (the backdrop capture, a row a timer will touch later).
template <class T>
class Weak {
 public:
  Weak() = default;
  Weak(T* object) : token_(object ? object->lifeToken() : std::weak_ptr<Object*>()), object_(object) {}
  T* get() const { return token_.expired() ? nullptr : object_; }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() { *this = Weak(); }

 private:
  std::weak_ptr<Object*> token_;
  T* object_ = nullptr;
};

class Group : public Object {
 public:
  Group() = default;
  Kind kind() const override { return Kind::Group; }
  double width() const override;
  double height() const override;

  // Takes ownership; the object leaves its old group first.
  template <class T>
  T* insert(std::unique_ptr<T> child) {
    T* raw = child.get();
    adopt(std::unique_ptr<Object>(std::move(child)));
    return raw;
  }
  void insert(Object* child);  // moves an object that already lives in a group
  size_t numChildren() const { return children_.size(); }
  Object* child(size_t i) const { return children_[i].get(); }
  void removeAll();

 protected:
  std::vector<std::unique_ptr<Object>> children_;

 private:
  friend class Object;
  void adopt(std::unique_ptr<Object> child);
  std::unique_ptr<Object> release(Object* child);
};

class Image : public Object {
 public:
  Kind kind() const override { return Kind::Image; }
  std::string file;  // as named by the game ("art/icon_next.png"), or a documents file
  Folder folder = Folder::Resources;
  Color fill;  // rectangles and images both colour through fill * tint
  std::string content() const override { return file; }
};

// A sprite sheet: frames laid left to right, top to bottom, each frameWidth x frameHeight.
class Sprite : public Object {
 public:
  Sprite();
  ~Sprite() override;
  Kind kind() const override { return Kind::Sprite; }
  std::string file;
  int frameWidth = 0, frameHeight = 0, frameCount = 1;
  double loopTime = 1000;  // ms for one pass through every frame
  int loopCount = 0;       // 0 = forever
  bool playing = false;
  int frame = 1;  // 1-based
  void play();
  void pause() { playing = false; }
  void setFrame(int f);
  void advance(double ms);  // the frame loop calls this
  // Milliseconds of play until the shown frame next changes; negative when it never will.
  double untilNextFrame() const;
  std::string content() const override { return file; }

 private:
  double elapsed_ = 0;
  int loopsDone_ = 0;
};

class Rect : public Object {
 public:
  Kind kind() const override { return Kind::Rect; }
  Color fill;
  Color stroke{0, 0, 0, 0};
  double strokeWidth = 0;
  double cornerRadius = 0;
};

enum class Align { Left, Center, Right };

class Text : public Object {
 public:
  Kind kind() const override { return Kind::Text; }
  void setText(const std::string& text);
  const std::string& text() const { return text_; }
  void setFont(const std::string& font, double size);
  const std::string& font() const { return font_; }
  double fontSize() const { return fontSize_; }
  // 0 = one line as wide as the text; otherwise wraps at this width.
  void setWrapWidth(double width);
  double wrapWidth() const { return wrapWidth_; }
  Align align = Align::Left;
  Color fill;
  std::string content() const override { return text_; }

 private:
  void measure();
  std::string text_, font_;
  double fontSize_ = 12, wrapWidth_ = 0;
  bool measured_ = false;
};

// Makes a one-line text fit `maxWidth`: first a smaller size, down to `minSize`, then whole
// characters cut from its end (never half a UTF-8 sequence) with "..." after them. A text that
// fits already is left as it is. Its position and alignment stay.
void fitText(Text* text, double maxWidth, double minSize);

// A one-line native text field.
class TextField : public Object {
 public:
  struct Event {
    enum class Phase { Began, Editing, Submitted, Ended };
    Phase phase = Phase::Editing;
    std::string text;           // the field's text after the edit
    std::string oldText;        // before it
    std::string newCharacters;  // what was typed ("" for a deletion)
  };
  using Listener = std::function<void(TextField&, const Event&)>;

  Kind kind() const override { return Kind::TextField; }
  void setText(const std::string& text) { text_ = text; }
  const std::string& text() const { return text_; }
  std::string placeholder;
  // The phone's keyboard for it: Email lays out letters, digits and "@" without correcting words.
  enum class Keyboard { Plain, Email } keyboard = Keyboard::Plain;
  double fontSize = 14;
  std::string font;
  Align align = Align::Left;
  Color textColor{0, 0, 0, 1};
  void setListener(Listener l) { listener_ = std::move(l); }
  std::string content() const override { return text_; }

  // What the keyboard does; the backends and the driver call these.
  void typeCharacters(const std::string& chars);
  void eraseCharacters(int count);
  void submit();
  void focusGained();
  void focusLost();

 private:
  void emit(Event::Phase phase, const std::string& oldText, const std::string& added);
  std::string text_;
  Listener listener_;
};

// A vertical list that scrolls its content group. A touch that begins on a row's button
// belongs to the button until the button hands it over with takeFocus() (after a drag of
// more than 5 points); from then on the list scrolls with the finger.
class ScrollList : public Group {
 public:
  ScrollList();
  Kind kind() const override { return Kind::ScrollList; }
  double width() const override { return width_; }
  double height() const override { return height_; }
  // The rows' group; the test-facing content() text of every object stays visible beside it.
  using Group::content;
  Group* content() { return content_; }
  void takeFocus(const Touch& touch);
  double scrollY() const;
  void scrollTo(double y);  // 0 = top; clamped to the content's height
  double contentHeight() const;

 private:
  bool onTouch(const Touch& touch);
  Group* content_ = nullptr;
  double grabY_ = 0, grabScroll_ = 0;
};

// A picture of the screen as it was drawn, with a Gaussian blur of the given size.
class Capture : public Object {
 public:
  Kind kind() const override { return Kind::Capture; }
  double blurX = 0, blurY = 0;
  int textureId = 0;  // backend handle of the captured pixels, 0 in the headless build
};

// A particle burst from an effect file ("explode.json").
class Emitter : public Object {
 public:
  Emitter();
  ~Emitter() override;
  Kind kind() const override { return Kind::Emitter; }
  std::string file;
  std::string content() const override { return file; }
  struct Particle {
    double x, y, vx, vy, age, life, scale0, scale1;
    Color color;
  };
  std::vector<Particle> particles;
  std::string texture;
  double gravityX = 0, gravityY = 0, alpha0 = 1, alpha1 = 0;
  bool additive = false;
  int toSpawn = 0;
  double spawnEvery = 0, spawnClock = 0;
  // Advances the burst; false once every particle has died (the frame loop then removes it).
  bool advance(double ms);
  std::string effectJson;  // the parsed effect, kept for spawning
};

// The stage: the root group every scene's view lives in.
Group& stage();

// Content area of the display configuration.
double contentWidth();
double contentHeight();
double contentScale();  // device pixels per point
// The image file to draw for `file` at the current content scale: "_4x" from 4, else "_2x" from
// 2, where the game ships one; else `file` itself.
std::string imageFileFor(const std::string& file);
// How many of that file's pixels make one point: 1, 2 or 4.
double imagePixelsPerPoint(const std::string& file);
// Top inset of the device (extra header height); 0 on the desktop.
double topInset();

// Builders. parent == nullptr puts the object on the stage.
Group* newGroup(Group* parent);
// Natural size from the file; nullptr when the file does not exist or cannot be read.
Image* newImage(Group* parent, const std::string& file, Folder folder = Folder::Resources);
// Sized explicitly, whatever the file's own size.
Image* newImageRect(Group* parent, const std::string& file, double w, double h,
                    Folder folder = Folder::Resources);
Sprite* newSprite(Group* parent, const std::string& file, int frameWidth, int frameHeight, int frameCount,
                  double loopTime, int loopCount = 0);
Rect* newRect(Group* parent, double x, double y, double w, double h);
Rect* newRoundedRect(Group* parent, double x, double y, double w, double h, double radius);
Text* newText(Group* parent, const std::string& text, double x, double y, const std::string& font,
              double size);
TextField* newTextField(Group* parent, double x, double y, double w, double h);
// A list whose top-left corner is at (left, top).
ScrollList* newScrollList(Group* parent, double left, double top, double w, double h);
// A blurred picture of what is on the stage now.
Capture* captureScreen(Group* parent, double blurX, double blurY);
// Starts a particle burst at (x, y); it removes itself when it has died out.
Emitter* newEmitter(Group* parent, const std::string& effectFile, double x, double y);

// Saves an object as drawn into a PNG file in the documents folder (w x h pixels).
bool saveToDocuments(Object* object, const std::string& fileName, int w, int h);

// Keyboard focus for text fields (nullptr: none).
void setKeyboardFocus(TextField* field);
TextField* keyboardFocus();

// Touch focus: every later phase of this finger goes to `object`'s listener (nullptr releases).
void setTouchFocus(Object* object, int touchId = 0);

// Measuring, answered by the backend.
struct Size {
  double w = 0, h = 0;
};
Size measureText(const std::string& text, const std::string& font, double size, double wrapWidth);
bool imageSize(const std::string& file, Folder folder, Size& out);

}  // namespace display
