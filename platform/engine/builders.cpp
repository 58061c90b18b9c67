// The stage, the builders of display objects and the content area they live in.
#include <memory>

#include "platform/display.h"
#include "platform/engine/backend.h"
#include "platform/engine/internal.h"
#include "platform/engine/runtime.h"
#include "platform/files.h"

namespace display {

// Points at a field without owning it, null when none has the keyboard. It sits outside the
// unnamed namespace so that forgetKeyboardFocus, at the end, can reach it.
TextField* g_keyboardFocus = nullptr;

namespace {

// A null parent means the stage. The group takes over the object, and callers get a plain pointer
// that they must not delete.
template <class T>
T* place(Group* parent, std::unique_ptr<T> object) {
  Group& g = parent ? *parent : stage();
  return g.insert(std::move(object));
}

// An object of kind T at (x, y), w by h: rectangles, text fields and lists start the same way.
template <class T>
T* placeBox(Group* parent, double x, double y, double w, double h) {
  auto object = std::make_unique<T>();
  object->x = x;
  object->y = y;
  object->setSize(w, h);
  return place(parent, std::move(object));
}

Image* placeImage(Group* parent, const std::string& file, Folder folder, double w, double h) {
  auto img = std::make_unique<Image>();
  img->file = file;
  img->folder = folder;
  img->setSize(w, h);
  return place(parent, std::move(img));
}

// Only resource names are swapped for their sharper twin; documents and outside files are used
// under exactly the name given. Callers check for an empty path.
std::string fullPath(const std::string& file, Folder folder) {
  if (folder == Folder::Outside) return file;
  return folder == Folder::Documents ? files::documentPath(file) : files::resourcePath(imageFileFor(file));
}

}  // namespace

Group& stage() {
  static Group* root = new Group();  // lives for the process; objects may die after statics
  return *root;
}

double contentWidth() {
  return engine::contentArea().width;
}
double contentHeight() {
  return engine::contentArea().height;
}
double contentScale() {
  return engine::contentArea().scale;
}
double topInset() {
  return 0;
}

// At scale 3, "coin.png" skips "coin_4x.png" because 3 is below 4, then tries "coin_2x.png" and
// falls back to "coin.png". At scale 4 or more the "_4x" twin is tried first.
std::string imageFileFor(const std::string& file) {
  const double scale = contentScale();
  auto dot = file.rfind('.');
  // Without a dot there is no place to put the suffix, so the name is kept.
  if (scale < 2 || dot == std::string::npos) return file;
  for (int k : {4, 2}) {
    if (scale < k) continue;
    std::string twin = file.substr(0, dot) + "_" + std::to_string(k) + "x" + file.substr(dot);
    if (engine::backend().hasResource(files::resourcePath(twin))) return twin;
  }
  return file;
}

// Must name files the way imageFileFor does. A changed name always carries a three-character
// suffix before its dot, so stepping back 3 stays inside the string, and anything but "_4x" is
// "_2x".
double imagePixelsPerPoint(const std::string& file) {
  const std::string shown = imageFileFor(file);
  if (shown == file) return 1;
  return shown.compare(shown.rfind('.') - 3, 3, "_4x") == 0 ? 4 : 2;
}

Size measureText(const std::string& text, const std::string& font, double size, double wrapWidth) {
  return engine::backend().textSize(text, font, size, wrapWidth);
}

bool imageSize(const std::string& file, Folder folder, Size& out) {
  std::string path = fullPath(file, folder);
  if (path.empty()) return false;
  // A "_2x" file is twice the size in pixels but the same size in points ("_4x": four times).
  if (!engine::backend().imageSize(path, out)) return false;
  // Turns pixels into points: a "_2x" twin 128 pixels wide is reported as 64. Documents and
  // outside files never use a twin, so their pixel size stands.
  if (folder == Folder::Resources) {
    const double k = imagePixelsPerPoint(file);
    out.w /= k;
    out.h /= k;
  }
  return true;
}

Group* newGroup(Group* parent) {
  return place(parent, std::make_unique<Group>());
}

// Takes the picture's own size in points. When the size cannot be read it returns null and adds
// nothing to the parent.
Image* newImage(Group* parent, const std::string& file, Folder folder) {
  Size s;
  if (!imageSize(file, folder, s)) return nullptr;
  return placeImage(parent, file, folder, s.w, s.h);
}

Image* newImageRect(Group* parent, const std::string& file, double w, double h, Folder folder) {
  Size s;
  // The measured size is thrown away; the call is here so that an unreadable picture gives null,
  // as in newImage.
  if (!imageSize(file, folder, s)) return nullptr;
  return placeImage(parent, file, folder, w, h);
}

// Unlike the image builders it does not look at the file, so a missing sheet still gives a sprite.
// The object is one frame in size, not the whole sheet.
Sprite* newSprite(Group* parent, const std::string& file, int fw, int fh, int count, double loopTime,
                  int loopCount) {
  auto s = std::make_unique<Sprite>();
  s->file = file;
  s->frameWidth = fw;
  s->frameHeight = fh;
  // Keeps at least one frame, even for a count of zero or less.
  s->frameCount = count < 1 ? 1 : count;
  s->loopTime = loopTime;
  s->loopCount = loopCount;
  s->setSize(fw, fh);
  return place(parent, std::move(s));
}

Rect* newRect(Group* parent, double x, double y, double w, double h) {
  return placeBox<Rect>(parent, x, y, w, h);
}

Rect* newRoundedRect(Group* parent, double x, double y, double w, double h, double radius) {
  Rect* r = newRect(parent, x, y, w, h);
  // The rectangle is already in its parent by now; the radius is set on the live object.
  r->cornerRadius = radius;
  return r;
}

Text* newText(Group* parent, const std::string& text, double x, double y, const std::string& font,
              double size) {
  auto t = std::make_unique<Text>();
  t->x = x;
  t->y = y;
  t->setFont(font, size);
  t->setText(text);
  return place(parent, std::move(t));
}

TextField* newTextField(Group* parent, double x, double y, double w, double h) {
  return placeBox<TextField>(parent, x, y, w, h);
}

ScrollList* newScrollList(Group* parent, double left, double top, double w, double h) {
  return placeBox<ScrollList>(parent, left, top, w, h);
}

Capture* captureScreen(Group* parent, double blurX, double blurY) {
  auto c = std::make_unique<Capture>();
  c->blurX = blurX;
  c->blurY = blurY;
  // May be 0 when the backend has no picture to give; the capture object is made and placed all
  // the same, filling the content area.
  c->textureId = engine::backend().captureStage(blurX, blurY);
  c->setSize(contentWidth(), contentHeight());
  c->x = contentWidth() / 2;
  c->y = contentHeight() / 2;
  return place(parent, std::move(c));
}

// False for a null object, an empty document path or a failed write by the backend.
bool saveToDocuments(Object* object, const std::string& fileName, int w, int h) {
  std::string path = files::documentPath(fileName);
  if (!object || path.empty()) return false;
  return engine::backend().saveObjectPng(object, path, w, h);
}

// Null takes the keyboard away from everyone. The pointer changes before either callback runs, so
// focusLost already sees the new holder through keyboardFocus(). Asking for the field that has it
// already sends nothing.
void setKeyboardFocus(TextField* field) {
  if (g_keyboardFocus == field) return;
  TextField* old = g_keyboardFocus;
  g_keyboardFocus = field;
  if (old) old->focusLost();
  if (field) field->focusGained();
}

TextField* keyboardFocus() {
  return g_keyboardFocus;
}

}  // namespace display

namespace engine::internal {

// Only compares addresses and clears the pointer. No focusLost is sent, so no method of the object
// runs.
void forgetKeyboardFocus(display::Object* object) {
  if (display::g_keyboardFocus == object) display::g_keyboardFocus = nullptr;
}

}  // namespace engine::internal
