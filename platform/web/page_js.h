#pragma once
// The page's side of the web backend: functions written in JavaScript (platform/web/js/*.js,
// linked in as Emscripten libraries). Strings are UTF-8; colours 0..1; a transform is the six
// numbers of pictures::Affine (a, b, c, d, tx, ty) mapping local points to canvas pixels.
extern "C" {

// The canvas: its size in device pixels (written to w, h), and where drawing goes.
void ovr_screen_size(int* w, int* h);
void ovr_target_screen();                           // draw on the page's canvas
int ovr_target_new(int w, int h);                   // an off-screen picture, cleared; drawing goes there
void ovr_target_read(int id, unsigned char* rgba);  // its pixels, w * h * 4 bytes
int ovr_target_from_pixels(const unsigned char* rgba, int w, int h);
void ovr_target_free(int id);
void ovr_clear(double r, double g, double b, double a);
// Paints again within a whole-pixel rectangle of the page's canvas: clipped to it and black
// beneath, until ovr_repaint_end().
void ovr_repaint_begin(int x, int y, int w, int h);
void ovr_repaint_end();
void ovr_screen_read(unsigned char* rgba);  // the page's canvas, its width * height * 4 bytes

void ovr_clip_push(double a, double b, double c, double d, double tx, double ty, double x0, double y0,
                   double x1, double y1);
void ovr_clip_pop();
void ovr_draw_rect(double a, double b, double c, double d, double tx, double ty, double x0, double y0,
                   double w, double h, double radius, double r, double g, double bl, double alpha,
                   double strokeWidth, double sr, double sg, double sb, double sa);
// sw < 0: the whole picture. Returns 0 while the picture is still being decoded.
int ovr_draw_image(const char* path, const char* mask, double sx, double sy, double sw, double sh, double a,
                   double b, double c, double d, double tx, double ty, double x0, double y0, double w,
                   double h, double r, double g, double bl, double alpha);
void ovr_draw_target(int id, double a, double b, double c, double d, double tx, double ty, double x0,
                     double y0, double w, double h, double alpha);
// Particles: `data` holds n times (x, y, half width, half height, r, g, b, alpha).
void ovr_draw_particles(const char* texture, int additive, int n, const double* data, double a, double b,
                        double c, double d, double tx, double ty);
// A picture file changed on disk: decode it afresh when it is next drawn.
void ovr_image_forget(const char* path);

// Text in the game's font: measured and drawn by the canvas, wrapped at `wrap` points (0: none).
void ovr_text_measure(const char* text, double size, double wrap, double pixelsPerPoint, double* out);
void ovr_draw_text(const char* text, double size, double wrap, int align, double a, double b, double c,
                   double d, double tx, double ty, double x0, double y0, double boxW, double r, double g,
                   double bl, double alpha);

// The <input> under the focused text field, in canvas pixels; shown = 0 hides it; email = 1 asks
// the phone for an e-mail address's keyboard.
void ovr_text_input(int shown, double x, double y, double w, double h, const char* text, int email);

// Sound through Web Audio (started by the first touch).
void ovr_audio_play(const char* path, int channel, int loops);
void ovr_audio_stop(int channel);
void ovr_audio_pause(int channel);
void ovr_audio_resume(int channel);
int ovr_audio_busy(int channel);
void ovr_audio_suspend_all(int suspended);

// The device.
void ovr_vibrate(int ms);
void ovr_open_url(const char* url);
void ovr_alert(const char* title, const char* message);
// A local notification while the page lives, where the player has allowed the site's.
void ovr_notify_schedule(int id, double secondsAhead, const char* text);
void ovr_notify_cancel_all();
double ovr_local_seconds();  // the wall clock, local time counted as if it were UTC
double ovr_millis();         // performance.now()
double ovr_pixel_ratio();    // devicePixelRatio: device pixels in a CSS pixel

// The page's frame loop (page_main.cpp's ovr_frame) and the events it sends back (page_events.cpp).
void ovr_start_loop();
// The loop runs again at the next display frame, however long it meant to sleep.
void ovr_wake();
// A picture was painted on the page's canvas (counted for measuring).
void ovr_picture_shown();

// The save in the browser (js/storage.js): a replacement of a file in the documents folder has
// completed (settings.json is kept at once); the folder to IndexedDB; the browser asked to keep
// the site's storage for good; the game started again on what is saved.
void ovr_storage_keep(const char* path);
void ovr_storage_sync();
void ovr_storage_keep_for_good();
void ovr_page_restart();
// The player quit: the page lets the game go and says so (js/tabs.js).
void ovr_page_closed();
}
