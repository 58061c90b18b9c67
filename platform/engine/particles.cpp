// Particle bursts from our effect files. The scatter is drawn from the engine's own generator,
// not the game's: how a burst looks must never change what the game draws next.
#include <cmath>
#include <nlohmann/json.hpp>
#include <random>

#include "platform/display.h"
#include "platform/files.h"

namespace display {

namespace {

// The initial values stand for whatever an effect file leaves out. The pairs are the two ends of a
// random range, except gravity, which holds the x and y parts.
struct Effect {
  std::string texture;
  int count = 20;
  double duration = 0;
  double life[2] = {400, 800}, speed[2] = {50, 150}, angle[2] = {0, 360};
  double gravity[2] = {0, 0};
  double scale0[2] = {1, 1}, scale1[2] = {0, 0};
  double alpha0 = 1, alpha1 = 0, radius = 0;
  std::vector<Color> colors;
  bool additive = false;
};

// The fixed seed makes the same sequence of bursts scatter alike in each run with the same
// standard library.
std::mt19937& scatter() {
  static std::mt19937 gen(20261223);
  return gen;
}

double pick(const double range[2]) {
  std::uniform_real_distribution<double> d(0, 1);
  return range[0] + (range[1] - range[0]) * d(scatter());
}

// Anything but an array of two numbers leaves `out` as it was, which is how the defaults survive.
void readPair(const nlohmann::json& j, const char* key, double out[2]) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_array() || it->size() != 2) return;
  if (!(*it)[0].is_number() || !(*it)[1].is_number()) return;
  out[0] = (*it)[0].get<double>();
  out[1] = (*it)[1].get<double>();
}

bool parseEffect(const std::string& text, Effect& e) {
  // With exceptions turned off, broken text parses to a discarded value, which is no object and so
  // fails the next check.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) return false;
  if (j.contains("texture") && j["texture"].is_string()) e.texture = j["texture"].get<std::string>();
  if (j.contains("count") && j["count"].is_number()) e.count = std::clamp(j["count"].get<int>(), 0, 500);
  if (j.contains("duration") && j["duration"].is_number())
    e.duration = std::max(0.0, j["duration"].get<double>());
  if (j.contains("radius") && j["radius"].is_number()) e.radius = j["radius"].get<double>();
  readPair(j, "lifetime", e.life);
  readPair(j, "speed", e.speed);
  readPair(j, "angle", e.angle);
  readPair(j, "gravity", e.gravity);
  if (j.contains("scale") && j["scale"].is_array() && j["scale"].size() == 2) {
    // The scale is a pair of pairs, start range and end range. readPair() looks its value up by
    // key, so each half is wrapped in a small object first.
    readPair(nlohmann::json{{"a", j["scale"][0]}}, "a", e.scale0);
    readPair(nlohmann::json{{"a", j["scale"][1]}}, "a", e.scale1);
  }
  double alpha[2] = {e.alpha0, e.alpha1};
  readPair(j, "alpha", alpha);
  e.alpha0 = alpha[0];
  e.alpha1 = alpha[1];
  if (j.contains("colors") && j["colors"].is_array()) {
    for (auto& c : j["colors"]) {
      if (c.is_array() && c.size() >= 3 && c[0].is_number() && c[1].is_number() && c[2].is_number()) {
        e.colors.push_back({c[0].get<double>(), c[1].get<double>(), c[2].get<double>(),
                            c.size() > 3 && c[3].is_number() ? c[3].get<double>() : 1.0});
      }
    }
  }
  e.additive = j.value("blend", std::string()) == "add";
  return true;
}

// Effect files are read once each.
const Effect* effectFor(const std::string& file) {
  // Map entries stay in place as others are added, so the returned pointers remain valid. Only
  // effects that were read and parsed are kept.
  static std::map<std::string, Effect> cache;
  auto it = cache.find(file);
  if (it != cache.end()) return &it->second;
  std::string text, error;
  Effect e;
  if (!files::fileSystem().readAll(files::resourcePath(file), text, error) || !parseEffect(text, e)) {
    return nullptr;
  }
  return &cache.emplace(file, e).first->second;
}

void spawn(Emitter& em, const Effect& e) {
  Emitter::Particle p;
  double a = pick(e.angle) * M_PI / 180.0, v = pick(e.speed);
  // The square root spreads particles evenly over the disc. Without it half of them would fall
  // within half the radius, which is only a quarter of the area.
  double r = e.radius * std::sqrt(pick((const double[2]){0, 1}));
  double ra = pick((const double[2]){0, 2 * M_PI});
  p.x = r * std::cos(ra);
  p.y = r * std::sin(ra);
  p.vx = v * std::cos(a);
  p.vy = -v * std::sin(a);  // angles count counter-clockwise, y grows downwards
  p.age = 0;
  // Milliseconds, at least 1, so that a zero or negative range still gives a positive lifetime.
  p.life = std::max(1.0, pick(e.life));
  p.scale0 = pick(e.scale0);
  p.scale1 = pick(e.scale1);
  if (!e.colors.empty()) {
    p.color = e.colors[std::uniform_int_distribution<size_t>(0, e.colors.size() - 1)(scatter())];
  }
  em.particles.push_back(p);
}

}  // namespace

// An effect that cannot be read still gives an emitter, only one that spawns nothing. Without a
// parent it goes on the stage.
Emitter* newEmitter(Group* parent, const std::string& effectFile, double x, double y) {
  const Effect* e = effectFor(effectFile);
  auto em = std::make_unique<Emitter>();
  em->file = effectFile;
  em->x = x;
  em->y = y;
  if (e) {
    em->texture = e->texture;
    em->gravityX = e->gravity[0];
    em->gravityY = e->gravity[1];
    em->alpha0 = e->alpha0;
    em->alpha1 = e->alpha1;
    em->additive = e->additive;
    em->toSpawn = e->count;
    // A duration of 1000 with 20 particles means one each 50 ms. No duration gives 0, and then all
    // are spawned right here and toSpawn is cleared so that advance() adds no more.
    em->spawnEvery = e->count > 0 ? e->duration / e->count : 0;
    if (em->spawnEvery <= 0) {
      for (int i = 0; i < e->count; ++i) spawn(*em, *e);
      em->toSpawn = 0;
    }
  }
  Group& g = parent ? *parent : stage();
  return g.insert(std::move(em));
}

bool Emitter::advance(double ms) {
  const Effect* e = effectFor(file);
  if (e && toSpawn > 0) {
    spawnClock += ms;
    // Time left over stays on the clock: 120 ms at one particle per 50 ms spawns two and keeps 20.
    // A long frame can thus spawn several.
    while (toSpawn > 0 && spawnClock >= spawnEvery) {
      spawnClock -= spawnEvery;
      spawn(*this, *e);
      --toSpawn;
    }
  }
  double dt = ms / 1000.0;
  for (auto& p : particles) {
    // Gravity changes the speed before the speed moves the particle. Speeds are per second, ages
    // in milliseconds.
    p.vx += gravityX * dt;
    p.vy += gravityY * dt;
    p.x += p.vx * dt;
    p.y += p.vy * dt;
    p.age += ms;
  }
  particles.erase(
      std::remove_if(particles.begin(), particles.end(), [](const Particle& p) { return p.age >= p.life; }),
      particles.end());
  // False means that nothing is left to spawn or show; the frame loop then removes the emitter.
  return toSpawn > 0 || !particles.empty();
}

}  // namespace display
