"""The 26 speech balloons of the tutorial, words included.

Each balloon speaks at one moment of the game; its words must be true at that moment.
The tail points down and right, to the talking head that stands below the balloon.
"""

from svgkit import C, path, star, text, wrap

W = 240
SIZE = 13
LEAD = 17

# balloon number: (heading or None, words)
WORDS = {
    1: ("Welcome, boss!", "This is your very own app studio. Let's get your first app onto the AppShop together."),
    2: (None, "Tap the New App row below to start. Give your app a name, pick a category and features, then set a price."),
    3: ("Pick and tick", "Choose a category, then tick the features you want. Every feature adds coding work and cost, so start small."),
    4: ("Keep going!", "Your app is not finished yet. Tap its Continue button to code the next part until it reaches 100%."),
    5: ("You're live!", "Your first app is on sale now. It can sell every second, and it keeps earning while the game is closed."),
    6: ("First star!", "Visit the Shop for upgrades: faster coding, more app slots and a cosier studio. Go make a hit!"),
    7: ("The Charts", "The best apps of all players are listed here. Keep your apps selling and yours may climb in too."),
    8: ("The Shop", "Upgrades cost coins and energy. Every level up gives you 2 energy, and there are free offers at the bottom."),
    9: ("Time to code!", "Tap the keys that match the symbols on the monitor, from left to right. Fill the bar to finish."),
    10: ("Oops, a bug!", "A wrong key adds a bug. Buggy apps get poor reviews on launch day. An update can fix them later."),
    11: ("An update", "Add or remove features and keep the title or change it. An update is coded in a single go."),
    12: ("Sales boost!", "This app sells faster right now, thanks to an AppShop feature or a marketing campaign. It lasts until the next day."),
    13: ("Locked theme", "You don't own this colour theme yet. Buy all colour themes in the Shop to unlock it."),
    14: ("Your stats", "These are your ten stars and your sales of the last seven days. Tap a star to learn how to win it."),
    15: ("Star 1", "Launch your very first app on the AppShop."),
    16: ("Star 2", "Reach level 3. Code apps and buy upgrades to earn experience."),
    17: ("Star 3", "Buy the first AppShop account upgrade in the Shop."),
    18: ("Star 4", "Reach a net worth of 10,000 coins."),
    19: ("Star 5", "Buy the city view for your studio window in the Shop."),
    20: ("Star 6", "Upgrade your AppShop account to the third tier."),
    21: ("Star 7", "Buy the beach view for your studio window in the Shop."),
    22: ("Star 8", "Reach level 25."),
    23: ("Star 9", "Upgrade your AppShop account to the fifth and top tier."),
    24: ("Star 10", "Reach a net worth of 1,000,000 coins. Then you're a true Ovrelund!"),
    25: ("Bug hunt!", "Find the one symbol that is different and tap its key. Each find removes a bug; a wrong key adds two."),
    26: ("Your own icon", "Tap the icon to use a photo from your phone. The first time, the game asks for access to your storage."),
}

HINTS = {1: "tap for more"}


def balloon(n):
    heading, words = WORDS[n]
    lines = wrap(words, SIZE, W - 30)
    top = 22 if heading is None else 44
    body_h = top + len(lines) * LEAD + 26
    h = body_h + 22
    tail = f"M{W - 70} {body_h - 8} L{W - 26} {h - 2} L{W - 36} {body_h - 8} Z"
    parts = [
        path(f"M14 4 H{W - 14} Q{W - 4} 4 {W - 4} 14 V{body_h - 12} Q{W - 4} {body_h - 2} {W - 14} {body_h - 2} "
             f"H14 Q4 {body_h - 2} 4 {body_h - 12} V14 Q4 4 14 4 Z", fill="#1d2b36", opacity=0.25),
        path(tail, fill=C["white"]),
        path(f"M12 0 H{W - 12} Q{W - 2} 0 {W - 2} 10 V{body_h - 14} Q{W - 2} {body_h - 4} {W - 12} {body_h - 4} "
             f"H12 Q2 {body_h - 4} 2 {body_h - 14} V10 Q2 0 12 0 Z", fill=C["white"]),
    ]
    if heading:
        colour = C["orange"] if heading.startswith("Star") else C["blue"]
        if heading.startswith("Star"):
            parts.append(star(W / 2 - 46, 23, 10, C["yellow"], stroke=C["orange"], sw=1.5))
            parts.append(star(W / 2 + 46, 23, 10, C["yellow"], stroke=C["orange"], sw=1.5))
        parts.append(text(W / 2, 29, heading, 16, colour))
    for i, ln in enumerate(lines):
        parts.append(text(W / 2, top + 8 + i * LEAD, ln, SIZE, "#1d2b36"))
    parts.append(text(W / 2, body_h - 14, HINTS.get(n, "tap to close"), 9, C["midgrey"]))
    return W, h, "".join(parts)


def draw(add):
    for n in range(1, 27):
        add(f"art/tutorial_balloon{n}.png", *balloon(n))
