/*
 * Holds the review texts and reviewer handles as constant tables and looks them up by numbers that
 * count from 1. Numbers out of range are pulled to the nearest end, so a lookup can't leave its
 * table. The caller picks a review and a handle separately, then joins them with signatureLine()
 * for the third line. The tables live as long as the program, so the references and pointers
 * handed out stay valid.
 */
#include "making/reviews.h"

#include <algorithm>

namespace {

// Scathing and mocking for one and two stars, lukewarm for three, praise for four and five.
constexpr Review kReviews[5][kReviewsPerStar] = {
    {
        {"\"Crashed before the logo.", "Twice. Impressive.\"", ""},
        {"\"My toaster runs better", "software than this.\"", ""},
        {"\"Deleted it. Then I", "deleted the memory of it.\"", ""},
        {"\"One star because zero", "was not an option.\"", ""},
        {"\"It ate my battery and", "gave nothing back.\"", ""},
        {"\"Buttons do nothing.", "Then everything. At once.\"", ""},
        {"\"Worst coins I ever spent.\"", "", ""},
        {"\"Froze my phone. My", "phone froze my hopes.", "Fix it.\""},
    },
    {
        {"\"Looks nice, works like", "a brick with stickers.\"", ""},
        {"\"Half the menus are in", "a language I can't place.\"", ""},
        {"\"Loads slower than my", "grandma's old modem.\"", ""},
        {"\"Had potential. Lost it", "somewhere in the update.\"", ""},
        {"\"The ads have ads.\"", "", ""},
        {"\"Ran once. Never again.\"", "", ""},
        {"\"Tried to like it.", "It did not let me.\"", ""},
        {"\"Two stars for the icon.", "The rest is a mystery.\"", ""},
    },
    {
        {"\"It's fine. Just fine.", "Nothing more to say.\"", ""},
        {"\"Does what it says,", "slowly.\"", ""},
        {"\"Decent, but the colours", "hurt my eyes a bit.\"", ""},
        {"\"Good idea. Needs a few", "more weeks in the oven.\"", ""},
        {"\"Meh. I have seen worse.", "I have seen better.\"", ""},
        {"\"Okay for a bus ride.\"", "", ""},
        {"\"Solid middle of the road.", "", "Like me.\""},
        {"\"Works. Mostly. Usually.\"", "", ""},
    },
    {
        {"\"Really neat! A few bugs", "but I keep coming back.\"", ""},
        {"\"Clever and quick. Would", "love a dark mode.\"", ""},
        {"\"Great value for the", "price. Recommended!\"", ""},
        {"\"My kids love it and so", "do I, secretly.\"", ""},
        {"\"Smooth and simple.", "Just how I like it.\"", ""},
        {"\"Almost perfect. One more", "update and it's a five.\"", ""},
        {"\"Fun! Lost an hour to it", "on my lunch break.\"", ""},
        {"\"Very handy. Installed it", "on every phone I own.\"", ""},
    },
    {
        {"\"Best app on my phone.", "No contest!\"", ""},
        {"\"Pure genius. Take all", "my coins!\"", ""},
        {"\"Five stars is not enough.", "I'd give it ten.\"", ""},
        {"\"Flawless. The developer", "deserves a statue.\"", ""},
        {"\"I told all my friends.", "Now they thank me daily.\"", ""},
        {"\"This changed my mornings", "for the better. Wow!\"", ""},
        {"\"Beautiful, fast and fun.", "", "A gem!\""},
        {"\"Instant classic!\"", "", ""},
    },
};

// The length is fixed by kHandles, so the two must change together. A surplus name would not
// compile, but a missing one would leave a null pointer at the end that handle() could return.
constexpr const char* kHandleList[kHandles] = {
    "pixelfox",   "moss_byte",   "kettle42",   "quietotter",  "nightowl7",  "zebracode", "lumen_jo",
    "tinybard",   "snackattack", "orbit_kid",  "fennelx",     "grumpycat9", "lazyriver", "byte_wren",
    "cobaltmoon", "dapperduck",  "echo_rae",   "fig_and_tea", "glitchy22",  "hazelnutz", "inkwell_ben",
    "juniperJ",   "koalaKit",    "lemon_drop", "maplebyte",   "nova_fin",   "oddsocks",  "plumtree8",
    "quokka_q",   "rustyspoon",  "saltwave",   "toast_ghost", "umbra_lu",   "velvetbee", "wafflecat",
    "xenonkid",   "yarnball99",  "zestyZo",
};

}  // namespace

// Star count and number are limited separately: reviewFor(0, 9) becomes star 1, number 8, which is
// kReviews[0][7].
const Review& reviewFor(int stars, int number) {
  int s = std::clamp(stars, 1, 5), n = std::clamp(number, 1, kReviewsPerStar);
  return kReviews[s - 1][n - 1];
}

// Handle 0 gives the first name, "pixelfox", and 99 gives the last, "zestyZo".
const char* handle(int n) {
  return kHandleList[std::clamp(n, 1, kHandles) - 1];
}

// The tail is copied to a std::string because two plain char pointers can't be joined with +. A
// tail of Fix it." signed by kettle42 becomes Fix it." - kettle42. The longest tail has 9
// characters and the longest handle 11, so with the 3 of the separator the line reaches 23 at
// most, within kReviewLineLimit. Longer handles or tails need this sum done again.
std::string signatureLine(const Review& review, const std::string& who) {
  std::string tail = review.tail;
  return tail.empty() ? "- " + who : tail + " - " + who;
}
