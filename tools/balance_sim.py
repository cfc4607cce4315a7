#!/usr/bin/env python3
"""Balance simulator for Idle Trainer.

Generates the balance tables in content/balance/ from a handful of design
parameters and checks them by simulating an attentive player.

  tools/balance_sim.py                  simulate the shipped CSVs, print a report
  tools/balance_sim.py --generate       calibrate, write the CSVs, print a report
  tools/balance_sim.py --content DIR    use another content folder

The player model (see content/balance/README.md):
  * the exercise animation pays one income event per second of animation at
    speed 1, so events come at the animation speed: the Speed column, or 5
    while the selected part is in use (tapping);
  * the player taps 4 times a second while a tap can pay its stamina;
  * every upgrade is bought as soon as the cheapest one below its cap is
    affordable (buying selects that part for training);
  * milestone and match rewards are taken plain (no rewarded ads);
  * the badge is fought at once; a match is won or lost by the keg tossing
    rules with the tap-quality and skill profiles below, and the expected
    number of tries and rewards is used.
Only the Python 3 standard library is used.
"""

import argparse
import csv
import json
import math
import os
import sys

# ---------------------------------------------------------------------------
# Design parameters

STEPS = 40                  # tournament rows (8 rank blocks of 5)
FIRST_CAP = 6               # caps of the first ladder step (stat levels 0..5)
CAP_STEP = 4                # cap increase per ladder step
PRICE_BASE = 40.0           # price of the first weight upgrade of the arm
PRICE_GROWTH = 1.2          # price factor per stat level
STAT_PRICE = {"Weight": 1.0, "Speed": 1.1, "Stamina": 0.9}
PART_PRICE = {"Arm": 1.0, "Leg": 1.05, "Body": 1.1}
BASE_PRICE = 5.0            # BaseStat.basePrice: base of the milestone rewards
MUSCLE_EVERY = 4            # part levels per new Muscle value
MUSCLE_MAX = 200.0          # Muscle at the last level (100 = neutral shape)
# First part level of each dumbbell Weight (1..10): the gaps grow so the ten
# dumbbell models last the whole ladder.
WEIGHT_STARTS = [0, 14, 28, 42, 57, 72, 88, 105, 123, 142]
WEIGHT_SHOW = ["5 kg", "8 kg", "12 kg", "16 kg", "20 kg", "25 kg", "32 kg", "40 kg", "50 kg",
               "60 kg"]
MULTIPLY_PER_WEIGHT = 0.1   # Multiply = 1 + 0.1 x (Weight - 1)
SPEED_MAX = 2.5             # Speed at the last speed level (1 at level 0)
STAMINA_START, STAMINA_PER_LEVEL = 10.0, 1.0
REGEN_START, REGEN_MAX = 0.3, 1.0   # StaminaRegen per second, cost per tap is 1

INCOME_GROWTH_MIN, INCOME_GROWTH_MAX = 1.10, 1.28   # income share growth per part level
FIRST_BADGE_SECONDS = 240.0  # target: first badge after 4 minutes
STEP_TIME_GROWTH = 1.05      # target: each ladder step 5 % longer than the one before

# Tapping and matches
TAP_INTERVAL = 0.25          # 4 taps per second
TAP_SPEED = 5.0
# Attentive player's tap quality on the timing bar: red, yellow, green.
TAP_QUALITY = (0.10, 0.35, 0.55)
# Opponent skill profiles (percent of -1, 0, +1 level), weakest first; the
# keg tossing scene's skillLevels must hold the same list.
SKILL_LEVELS = [
    (60, 35, 5), (50, 42, 8), (42, 46, 12), (35, 50, 15), (30, 50, 20),
    (25, 50, 25), (20, 50, 30), (16, 50, 34), (12, 50, 38), (8, 50, 42),
]
MATCH_OVERHEAD = 14.0        # loading both ways, result pause, collecting (s)
EXCHANGE_SECONDS = 4.0       # one exchange of throws (s)

HAIR = [("hair_short", "Short crop"), ("hair_mohawk", "Mohawk"),
        ("hair_ponytail", "Ponytail"), ("hair_buzz", "Buzz cut"),
        ("hair_braids", "Viking braids")]
TROUSER = [("trouser_shorts", "Gym shorts"), ("trouser_sweatpants", "Sweatpants"),
           ("trouser_kilt", "Highland kilt"), ("trouser_tights", "Striped tights"),
           ("trouser_overalls", "Work overalls")]

# (name, hair, trouser); five per rank block.
OPPONENTS = [
    ("Barrel Bob", 0, 1), ("Dumpling Dan", 3, 0), ("Sunny Sven", 2, 0), ("Pickle Pete", 1, 4),
    ("Mighty Milo", 4, 2),
    ("Iron Ivan", 3, 1), ("Keg Kate", 2, 3), ('Hank "The Hammer" Holm', 1, 0),
    ("Boulder Bea", 2, 4), ("Tank Torvald", 4, 2),
    ("Granite Greta", 4, 3), ("Olaf, Son of Oak", 4, 2), ("Bulldozer Bruno", 3, 4),
    ("Anvil Annie", 2, 1), ("Thunder Tormod", 1, 2),
    ("Big Bertha Brass", 0, 3), ("Crusher Carl", 3, 0), ("Piston Paula", 2, 4),
    ("Moose Magnus", 4, 1), ("Ironjaw Igor", 1, 2),
    ("Forklift Frida", 2, 4), ("Mountain Mo", 3, 1), ("Steamroller Stan", 0, 4),
    ("Brick Brigitte", 2, 3), ("Yeti Yuri", 4, 2),
    ("Glacier Gunnar", 4, 1), ("Volcano Vera", 2, 3), ("Atlas Aksel", 3, 2),
    ("Rhino Rolf", 1, 4), ("Colossus Clara", 2, 2),
    ("Titan Trygve", 4, 2), ("Avalanche Astrid", 2, 1), ("Goliath Gus", 3, 4),
    ("Kraken Knut", 1, 3), ("Behemoth Bjorn", 4, 2),
    ("Juggernaut Jorunn", 2, 2), ("Earthquake Erik", 3, 1), ("Leviathan Lena", 2, 3),
    ("Mammoth Mads", 4, 4), ("The Keg King", 0, 2),
]

KEG_MODELS = 5               # keg models in the keg tossing scene
PARTS = ["Arm", "Leg", "Body"]
STATS = ["Stamina", "Speed", "Weight"]

UPGRADE_COLUMNS = ["Level", "Star", "Muscle", "Income", "Weight", "WeightShow", "Multiply",
                   "StaminaCost", "StaminaRegen", "Speed", "Stamina", "TotalIncome",
                   "PriceWeightArm", "PriceSpeedArm", "PriceStaminaArm", "PriceWeightLeg",
                   "PriceSpeedLeg", "PriceStaminaLeg", "PriceWeightBody", "PriceSpeedBody",
                   "PriceStaminaBody"]
TOURNAMENT_COLUMNS = ["Level", "EnemyID", "ArmsCap", "LegsCap", "BodysCap", "TypeMiniGame",
                      "Name", "Hair", "Trouser"]
KEG_COLUMNS = ["EnemyID", "StartWeight", "LevelBodyEnemy", "EnemySkill", "WinReward",
               "LoseReward"]
WEIGHT_COLUMNS = ["StartWeight", "IdModelDumbbell", "WeightDumbbell"]


def price_column(part, stat):
    return "Price" + stat + part


def nice(value, digits=3):
    """value rounded to `digits` significant digits, and to a whole number from 10 on."""
    if value == 0:
        return 0.0
    rounded = round(value, digits - 1 - int(math.floor(math.log10(abs(value)))))
    return float(round(rounded)) if abs(rounded) >= 10 else rounded


def three_digits_up(value):
    """The smallest number of three significant digits that is at least value (> 0)."""
    scale = 10.0 ** (int(math.floor(math.log10(value))) - 2)
    return math.ceil(value / scale - 1e-9) * scale


def caps(step):
    return FIRST_CAP + CAP_STEP * step


# ---------------------------------------------------------------------------
# Tables

def build_tables(income_curve):
    """The four tables and base_stat.json as plain rows; income_curve[L] is the
    income share (Income x Multiply) of a part at level L before rounding."""
    levels = caps(STEPS - 1)
    last = levels - 1
    upgrade = []
    shares = []          # Income x Multiply of the rows so far
    for level in range(levels):
        weight = max(w for w, start in enumerate(WEIGHT_STARTS, 1) if level >= start)
        multiply = round(1 + MULTIPLY_PER_WEIGHT * (weight - 1), 2)
        # Income grows faster than linearly: each level adds more than the
        # level before it added (kept through the rounding to 3 digits).
        share = income_curve[level]
        if len(shares) >= 2:
            share = max(share, shares[-1] + (shares[-1] - shares[-2]) * 1.002)
        income = float(f"{three_digits_up(share / multiply):.3g}")
        shares.append(income * multiply)
        star = (level / 10 if level < 10 else
                1 + (level - 10) / 20 if level < 30 else
                min(3.0, 2 + (level - 30) / 70))
        row = {
            "Level": level + 1,
            "Star": round(star, 2),
            "Muscle": round(100 + (MUSCLE_MAX - 100) * (level // MUSCLE_EVERY)
                            / (last // MUSCLE_EVERY), 1),
            "Income": income,
            "Weight": weight,
            "WeightShow": WEIGHT_SHOW[weight - 1],
            "Multiply": multiply,
            "StaminaCost": 1.0,
            "StaminaRegen": round(REGEN_START + (REGEN_MAX - REGEN_START) * level / last, 3),
            "Speed": round(1 + (SPEED_MAX - 1) * level / last, 3),
            "Stamina": STAMINA_START + STAMINA_PER_LEVEL * level,
            "TotalIncome": nice(3 * income * multiply),
        }
        for part in PARTS:
            for stat in ("Weight", "Speed", "Stamina"):
                row[price_column(part, stat)] = nice(
                    PRICE_BASE * STAT_PRICE[stat] * PART_PRICE[part] * PRICE_GROWTH ** level)
        upgrade.append(row)

    tournament, keg = [], []
    for step in range(STEPS):
        block, place = divmod(step, 5)
        name, hair, trouser = OPPONENTS[step]
        cap = caps(step)
        player = (cap - 1) * 3 // 6      # the player's keg level at the badge
        # The first rank block is gentle (one level below the player); from
        # then on opponents match the player and the last of each block is
        # one skill profile stronger.
        enemy = player - 1 if block == 0 else player
        skill = min(len(SKILL_LEVELS) - 1, block + (1 if place == 4 else 0))
        enemy_id = step + 1
        tournament.append({"Level": step + 1, "EnemyID": enemy_id, "ArmsCap": cap,
                           "LegsCap": cap, "BodysCap": cap, "TypeMiniGame": 0, "Name": name,
                           "Hair": hair, "Trouser": trouser})
        keg.append({"EnemyID": enemy_id, "StartWeight": max(0, player - 3),
                    "LevelBodyEnemy": enemy, "EnemySkill": skill,
                    "WinReward": 800 * 2 ** (enemy_id - 1),
                    "LoseReward": 80 * 2 ** (enemy_id - 1)})

    # A row for every keg level a match can reach: both sides fail two levels
    # above the strongest base.
    top = max(max(k["LevelBodyEnemy"] for k in keg), (caps(STEPS - 1) - 1) // 2) + 2
    weights = [{"StartWeight": w, "IdModelDumbbell": min(KEG_MODELS - 1, w * KEG_MODELS // (top + 1)),
                "WeightDumbbell": 20 + 5 * w} for w in range(top + 1)]

    base = {
        "baseStat": {"basePrice": BASE_PRICE, "baseEarning": nice(income_curve[0]),
                     "baseSpeed": 1.0, "baseStamina": STAMINA_START,
                     "staminaRegen": REGEN_START, "idHair": 0, "idTrouser": 0},
        "dataCostume": {"listHair": [{"id": i, "name": n} for i, n in HAIR],
                        "listTrouser": [{"id": i, "name": n} for i, n in TROUSER]},
    }
    return {"upgrade": upgrade, "tournament": tournament, "keg": keg, "weights": weights,
            "base": base}


def number_text(value):
    if isinstance(value, float) and value.is_integer() and abs(value) < 1e15:
        return str(int(value))
    return repr(value) if isinstance(value, float) else str(value)


def write_tables(tables, directory):
    balance = os.path.join(directory, "balance")
    os.makedirs(balance, exist_ok=True)
    for name, columns, rows in (("upgrade.csv", UPGRADE_COLUMNS, tables["upgrade"]),
                                ("tournament.csv", TOURNAMENT_COLUMNS, tables["tournament"]),
                                ("keg_tossing.csv", KEG_COLUMNS, tables["keg"]),
                                ("keg_weights.csv", WEIGHT_COLUMNS, tables["weights"])):
        with open(os.path.join(balance, name), "w", newline="") as out:
            writer = csv.writer(out, lineterminator="\n")
            writer.writerow(columns)
            for row in rows:
                writer.writerow([number_text(row[c]) for c in columns])
    with open(os.path.join(balance, "base_stat.json"), "w") as out:
        json.dump(tables["base"], out, indent=2)
        out.write("\n")


def read_tables(directory):
    balance = os.path.join(directory, "balance")

    def rows(name):
        with open(os.path.join(balance, name), newline="") as f:
            out = []
            for row in csv.DictReader(f):
                out.append({k: (v if k in ("Name", "WeightShow") else float(v))
                            for k, v in row.items()})
            return out

    with open(os.path.join(balance, "base_stat.json")) as f:
        base = json.load(f)
    return {"upgrade": rows("upgrade.csv"), "tournament": rows("tournament.csv"),
            "keg": rows("keg_tossing.csv"), "weights": rows("keg_weights.csv"), "base": base}


# ---------------------------------------------------------------------------
# Matches

def match_odds(player, enemy, start, profile):
    """(win probability, expected exchanges) of one match."""
    red, yellow, green = TAP_QUALITY
    minus, base, _ = (p / 100 for p in profile)
    plus = max(0.0, 1 - minus - base)
    base = 1 - minus - plus
    win = 0.0
    exchanges = 0.0
    reach = 1.0          # probability that the exchange at weight w happens
    w = start
    while reach > 1e-12:
        exchanges += reach
        p_ok = sum(q for q, d in ((red, -1), (yellow, 0), (green, 1)) if player + d >= w)
        e_ok = sum(q for q, d in ((minus, -1), (base, 0), (plus, 1)) if enemy + d >= w)
        win += reach * p_ok * (1 - e_ok)
        reach *= p_ok * e_ok
        w += 1
    return win, exchanges


def match_outcome(tables, step):
    """Expected seconds, money and tries until the match of this ladder step is won."""
    row = tables["tournament"][min(step, len(tables["tournament"]) - 1)]
    enemy_id = int(row["EnemyID"])
    keg = next(k for k in tables["keg"] if int(k["EnemyID"]) == enemy_id)
    player = (int(row["ArmsCap"]) - 1) * 3 // 6
    seconds = money = tries = 0.0
    still_losing = 1.0       # probability that every try so far was lost
    lost = 0
    while still_losing > 1e-9:
        profile = SKILL_LEVELS[max(0, min(len(SKILL_LEVELS) - 1,
                                          int(keg["EnemySkill"]) - lost))]
        win, exchanges = match_odds(player, int(keg["LevelBodyEnemy"]),
                                    int(keg["StartWeight"]), profile)
        seconds += still_losing * (MATCH_OVERHEAD + EXCHANGE_SECONDS * exchanges)
        tries += still_losing
        money += still_losing * (win * 800 + (1 - win) * 80) * 2 ** (enemy_id - 1)
        still_losing *= 1 - win
        lost += 1
    return seconds, money, tries


# ---------------------------------------------------------------------------
# Training

def simulate(tables, steps=STEPS):
    """Plays the ladder; returns one record per step."""
    up = tables["upgrade"]
    base_price = tables["base"]["baseStat"]["basePrice"]
    levels = [[0, 0, 0] for _ in PARTS]          # [part][stat]
    stamina = [up[0]["Stamina"]] * 3
    in_use_until = [-1.0] * 3
    money = 100.0
    t = 0.0
    phase = 0.0
    selected = 0
    part_level = [0, 0, 0]
    seen_muscle = up[0]["Muscle"]
    seen_weight = up[0]["Weight"]
    records = []
    next_regen = 1.0
    next_tap = 0.0
    dt = TAP_INTERVAL

    for step in range(steps):
        row = tables["tournament"][step]
        cap = int(row["ArmsCap"])
        step_start = t
        earned = {"income": 0.0, "milestones": 0.0}
        while True:
            # Buy greedily: the cheapest upgrade below its cap, while affordable.
            while True:
                best = None
                for p, part in enumerate(PARTS):
                    for s, stat in enumerate(STATS):
                        if levels[p][s] < cap - 1:
                            price = up[levels[p][s]][price_column(part, stat)]
                            if best is None or price < best[0]:
                                best = (price, p, s)
                if best is None or best[0] > money:
                    break
                price, p, s = best
                money -= price
                levels[p][s] += 1
                if p != selected:
                    selected = p
                    seen_muscle = up[part_level[p]]["Muscle"]
                    seen_weight = up[part_level[p]]["Weight"]
                part_level[p] = sum(levels[p]) // 3
                level = part_level[p]
                if up[level]["Muscle"] != seen_muscle:
                    seen_muscle = up[level]["Muscle"]
                    reward = base_price * (4 + p) * 1.2 ** level
                    money += reward
                    earned["milestones"] += reward
                if up[level]["Weight"] != seen_weight:
                    seen_weight = up[level]["Weight"]
                    reward = base_price * 10 * 1.2 ** (int(seen_weight) * 10 - 9)
                    money += reward
                    earned["milestones"] += reward
            if all(l == cap - 1 for part in levels for l in part):
                break

            # One tap interval.
            sel_row = up[levels[selected][0]]
            if t >= next_tap and stamina[selected] >= sel_row["StaminaCost"]:
                in_use_until = [-1.0] * 3
                in_use_until[selected] = t + 1.0
                stamina[selected] = max(0.0, stamina[selected] - sel_row["StaminaCost"])
                next_tap = t + TAP_INTERVAL
            speed = TAP_SPEED if t < in_use_until[selected] else up[levels[selected][1]]["Speed"]
            phase += speed * dt
            while phase >= 1.0:
                phase -= 1.0
                rate = sum(up[l]["Income"] * up[l]["Multiply"] for l in part_level)
                money += rate
                earned["income"] += rate
            t += dt
            if t >= next_regen:
                next_regen += 1.0
                for p in range(3):
                    if t >= in_use_until[p]:
                        r = up[levels[p][0]]
                        stamina[p] = min(r["Stamina"], stamina[p] + r["StaminaRegen"])

        train_seconds = t - step_start
        seconds, reward, tries = match_outcome(tables, step)
        records.append({"step": step, "train": train_seconds, "match": seconds, "tries": tries,
                        "reward": reward, "income": earned["income"],
                        "milestones": earned["milestones"], "clock": t + seconds})
        t += seconds
        money += reward
        next_regen = math.ceil(t)
        in_use_until = [-1.0] * 3
        stamina = [up[levels[p][0]]["Stamina"] for p in range(3)]   # refilled during the match
        selected = 0                     # back to idle: the arm is selected
        seen_muscle = up[part_level[0]]["Muscle"]
        seen_weight = up[part_level[0]]["Weight"]
    return records


def target_seconds(step):
    return FIRST_BADGE_SECONDS * STEP_TIME_GROWTH ** step


def calibrate():
    """Finds the income curve whose simulated step times meet the targets."""
    levels = caps(STEPS - 1)
    # Start from the curve a flat step time would need, then correct each
    # step's levels by the ratio of simulated to target time.
    curve = [1.0 * 1.185 ** l for l in range(levels)]
    for _ in range(12):
        records = simulate(build_tables(curve))
        ratios = [r["train"] / target_seconds(r["step"]) for r in records]
        # The levels a step trains through: stat levels cap(step-1)-1 .. cap(step)-1.
        log_fix = []
        for level in range(levels):
            step = min(STEPS - 1, max(0, (level - (FIRST_CAP - 1)) // CAP_STEP + 1)
                       if level >= FIRST_CAP - 1 else 0)
            log_fix.append(math.log(ratios[step]))
        # Smooth over neighbouring levels so the curve stays even.
        smooth = [sum(log_fix[max(0, l - 3):l + 4]) / len(log_fix[max(0, l - 3):l + 4])
                  for l in range(levels)]
        curve = [c * math.exp(0.9 * f) for c, f in zip(curve, smooth)]
        # Every part level must pay noticeably more than the one before, and
        # no level may jump.
        for l in range(1, levels):
            curve[l] = min(max(curve[l], curve[l - 1] * INCOME_GROWTH_MIN),
                           curve[l - 1] * INCOME_GROWTH_MAX)
    return curve


# ---------------------------------------------------------------------------
# Report

def fmt_time(seconds):
    m, s = divmod(int(round(seconds)), 60)
    h, m = divmod(m, 60)
    return f"{h}:{m:02d}:{s:02d}" if h else f"{m}:{s:02d}"


def report(tables, out=sys.stdout):
    records = simulate(tables)
    up = tables["upgrade"]
    print("step  caps  opponent               train   target  match tries  match money  "
          "milestones/income  clock", file=out)
    for r in records:
        row = tables["tournament"][r["step"]]
        share = r["milestones"] / r["income"] if r["income"] else 0.0
        print(f"{r['step']:4d}  {int(row['ArmsCap']):4d}  {row['Name'][:21]:21s}  "
              f"{fmt_time(r['train']):>6s}  {fmt_time(target_seconds(r['step'])):>6s}  "
              f"{fmt_time(r['match']):>5s} {r['tries']:5.2f}  {r['reward']:11.4g}   "
              f"{share:8.1%}       {fmt_time(r['clock']):>8s}", file=out)
    total = records[-1]["clock"]
    print(f"\nfirst badge after {fmt_time(records[0]['train'])}, whole ladder "
          f"{fmt_time(total)}", file=out)
    rates = [u["Income"] * u["Multiply"] for u in up]
    growth = [b / a for a, b in zip(rates, rates[1:])]
    print(f"income share per part level: {rates[0]:.3g} at level 0, {rates[-1]:.4g} at "
          f"level {len(rates) - 1}; growth per level {min(growth):.3f}..{max(growth):.3f}",
          file=out)
    return records


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--content", default=os.path.join(os.path.dirname(__file__), "..",
                                                          "content"))
    parser.add_argument("--generate", action="store_true",
                        help="calibrate and write the tables before the report")
    args = parser.parse_args()
    if args.generate:
        write_tables(build_tables(calibrate()), args.content)
    report(read_tables(args.content))


if __name__ == "__main__":
    main()
