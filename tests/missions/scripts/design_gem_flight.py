#!/usr/bin/env python3
# Designs gem_flight.json beside this file: a closed-loop pilot takes mission 0 off east from the
# international airport, turns left onto the gem, climbs to it and flies through it, by re-running
# the headless game for each next piece of tilt and throttle, so that the script holds the player's
# inputs alone. The script then hands the flight to the test pilot, which finishes the mission.
# Needed only when the flight model, the airport or the gem's place changes.
#
# The script is played at the game's frame step and at a tenth of a second, which fly a little
# apart over a minute and more: each piece is the mean of what the two flights ask for, so that
# the gem lies between their paths, and every wait is a whole number of frames at both steps.
#
#   design_gem_flight.py BUILD/aerolumo [STEPS.json]   (STEPS.json: the steps of an earlier run to
#   go on from, saved as it goes)
import json, math, os, subprocess, sys, tempfile

BIN = sys.argv[1]
DTS = ('0.0166667', '0.1')
WORK = tempfile.mkdtemp(prefix='aerolumo-gem-')
SAVED = sys.argv[2] if len(sys.argv) > 2 else os.path.join(WORK, 'steps.json')
HERE = os.path.dirname(os.path.abspath(__file__))
REST_Y, REST_Z = -0.55, -0.83
GEM = (2000.0, 650.0, -3000.0)


def run(steps):
    """Both flights of the steps so far: for each, the clock, the aircraft and the mission."""
    script = os.path.join(WORK, 'step.json')
    with open(script, 'w') as f:
        json.dump(steps + [{"dump": "Aircraft"}, {"dump": "LandingMission"}], f)
    procs = [subprocess.Popen([BIN, '--headless', '--seed', '1', '--dt', dt, '--mission', '0', '--script', script,
                               '--data-dir', os.path.join(WORK, 'data' + dt)],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True) for dt in DTS]
    flights = []
    for p in procs:
        t, plane, mission = 0, None, None
        for line in p.communicate()[0].splitlines():
            d = json.loads(line)
            t = d['time']
            for it in d['items']:
                if it['path'].endswith('plane1'):
                    plane = it
                if d['what'] == 'LandingMission':
                    mission = it
        flights.append((t, plane, mission))
    return flights


def wrap(a):
    return (a + 180.0) % 360.0 - 180.0


def command(phase, t, plane, prev):
    """The tilt one flight asks for, its next phase and the length of the piece."""
    p, e, f = plane['position'], plane['euler'], plane['fields']
    vy = 0 if prev is None else (p[1] - prev[1]) / max(t - prev[0], 1e-3)
    dist = math.hypot(GEM[0] - p[0], GEM[2] - p[2])
    chunk, tx, ty = 1.0, 0.0, REST_Y
    if phase == 'roll':
        if f['speed'] >= 29:
            ty = REST_Y - 0.3
        if not f['onGround'] and f['groundHeight'] > 5:
            phase = 'initial'
    if phase == 'initial':
        ty = REST_Y - 0.3
        if f['groundHeight'] > 120:
            phase = 'toGem'
    if phase == 'toGem':
        herr = wrap(math.degrees(math.atan2(GEM[0] - p[0], GEM[2] - p[2])) - e[1])
        tx = max(-0.5, min(0.5, 0.6 * herr / 72.0))
        if abs(herr) > 1.0 and abs(tx) < 0.06:
            tx = math.copysign(0.06, herr)
        alt_err = GEM[1] - p[1]
        desired_vy = max(-8, min(8, alt_err / 8.0))
        pcmd = max(-0.7, min(0.6, -(desired_vy - vy) * 0.08 - alt_err * 0.003))
        ty = REST_Y + 0.45 * pcmd
        chunk = 1.0 if dist > 900 else 0.5 if dist > 300 else 0.3
    return phase, (tx, ty), chunk, dist


def main():
    steps = [{"throttle": 1}, {"tilt": [0, REST_Y, REST_Z]}, {"wait": 1}]
    phases = ['roll', 'roll']
    if os.path.exists(SAVED):
        steps, phases = json.load(open(SAVED))
    print('steps saved in', SAVED, flush=True)
    prevs = [None, None]
    while True:
        flights = run(steps)
        wanted = []
        for i, (t, plane, mission) in enumerate(flights):
            if not plane or not plane['active'] or t > 300:
                raise SystemExit(f'no gem at step {DTS[i]}: crashed or too long')
            got = mission['fields']['collectGem']
            phases[i], tilt, chunk, dist = command(phases[i], t, plane, prevs[i])
            prevs[i] = (t, plane['position'][1])
            print(f"dt={DTS[i]} t={t:.1f} {phases[i]} pos={[round(x) for x in plane['position']]} "
                  f"hdg={plane['euler'][1]:.0f} dist={dist:.0f} gem={got}", flush=True)
            if not got:
                wanted.append((tilt, chunk))
        if not wanted:
            break
        tx = sum(w[0][0] for w in wanted) / len(wanted)
        ty = sum(w[0][1] for w in wanted) / len(wanted)
        steps.append({"tilt": [round(tx, 3), round(ty, 3), REST_Z]})
        steps.append({"wait": min(w[1] for w in wanted)})
        with open(SAVED, 'w') as f:
            json.dump([steps, phases], f)
    script = [{"dump": "GameData"}, {"dump": "GemPickup"}] + steps + \
        [{"dump": "LandingMission"}, {"dump": "GemPickup"}, {"pilot": 1500}, {"dump": "LandingMission"},
         {"dump": "GameData"}]
    with open(os.path.join(HERE, 'gem_flight.json'), 'w') as f:
        f.write('[\n' + ',\n'.join(json.dumps(x) for x in script) + '\n]\n')
    print('wrote gem_flight.json')


main()
