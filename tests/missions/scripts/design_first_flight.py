#!/usr/bin/env python3
# Designs the scripts first_flight.json and crash_and_retry.json beside this file: a closed-loop
# pilot flies mission 0 (take-off east from the international airport, climb, the checkpoint on the
# east coast, round to the north-east of Harbour Field, final approach on heading 210, touchdown,
# stop) by re-running the headless game for each next piece of tilt and throttle, so that the
# scripts hold the player's inputs alone. Needed only when the flight model or mission 0 changes;
# a release build makes it quick.
#
#   design_first_flight.py BUILD/aerolumo [FLIGHT.json PHASE]   (resumes a saved flight in PHASE)
import json, math, os, subprocess, sys, tempfile

BIN = sys.argv[1]
WORK = tempfile.mkdtemp(prefix='aerolumo-pilot-')
OUT = sys.argv[2] if len(sys.argv) > 2 else os.path.join(WORK, 'flight.json')
HERE = os.path.dirname(os.path.abspath(__file__))
REST_Y, REST_Z = -0.55, -0.83

CP = (3800.0, 750.0, -1000.0)
RWY_C = (2900.0, 4300.0)
RWY_Y = 238.0
D = (math.sin(math.radians(30)), math.cos(math.radians(30)))
THRESH = (RWY_C[0] + 650 * D[0], RWY_C[1] + 650 * D[1])
A = (RWY_C[0] + 3300 * D[0], RWY_C[1] + 3300 * D[1])


def run(steps):
    script = steps + [{"dump": "Aircraft"}, {"dump": "LandingMission"}]
    with open(os.path.join(WORK, 'step.json'), 'w') as f:
        json.dump(script, f)
    out = subprocess.run([BIN, '--headless', '--mission', '0', '--script', os.path.join(WORK, 'step.json'),
                          '--data-dir', os.path.join(WORK, 'data')], capture_output=True, text=True).stdout
    plane = mission = None
    t = 0
    for l in out.splitlines():
        d = json.loads(l)
        t = d['time']
        for it in d['items']:
            if it['path'].endswith('plane1'):
                plane = it
            if d['what'] == 'LandingMission':
                mission = it
    return t, plane, mission


def wrap(a):
    return (a + 180.0) % 360.0 - 180.0


def heading_to(p, q):
    qz = q[2] if len(q) == 3 else q[1]
    return math.degrees(math.atan2(q[0] - p[0], qz - p[2]))


def main():
    steps = [{"throttle": 1}, {"tilt": [0, REST_Y, REST_Z]}, {"wait": 1}]
    phase = 'roll'
    if len(sys.argv) > 3:
        steps = json.load(open(OUT))
        phase = sys.argv[3]
    print('flight steps in', OUT, flush=True)
    prev_y = None
    while True:
        t, plane, mission = run(steps)
        p = plane['position']
        e = plane['euler']
        f = plane['fields']
        mf = mission['fields'] if mission else {}
        cpc = mf.get('checkpointCount', 0)
        vy = 0 if prev_y is None else (p[1] - prev_y[1]) / max(t - prev_y[0], 1e-3)
        prev_y = (t, p[1])
        print(f"t={t:.1f} {phase} pos={[round(x) for x in p]} hdg={e[1]:.0f} pitch={wrap(e[0]):.1f} "
              f"spd={f['speed']:.1f} gnd={f['onGround']} gh={f['groundHeight']:.0f} cp={cpc} "
              f"active={plane['active']} mission_active={mission['active'] if mission else None}", flush=True)
        if not plane['active']:
            print('crashed')
            break
        if mission is None or not mission['enabled']:
            print('mission over')
            break
        chunk = 1.0
        tx, ty = 0.0, REST_Y
        if phase == 'roll':
            ty = REST_Y
            if f['speed'] >= 29:
                ty = REST_Y - 0.3
            if not f['onGround'] and f['groundHeight'] > 5:
                phase = 'initial'
        if phase == 'initial':
            ty = REST_Y - 0.3
            tx = max(-0.5, min(0.5, wrap(90 - e[1]) / 72.0))
            if p[1] > 550:
                phase = 'climb'

        if phase in ('climb', 'cruise'):
            if cpc >= 1:
                phase = 'approach'
            else:
                target = CP
                want = heading_to(p, target)
                herr = wrap(want - e[1])
                tx = max(-0.5, min(0.5, 0.6 * herr / 72.0))
                if abs(herr) > 1.5 and abs(tx) < 0.06:
                    tx = math.copysign(0.06, herr)
                dist = math.hypot(target[0] - p[0], target[2] - p[2])
                chunk = 1.0 if dist > 600 else 0.5
                alt_err = (target[1] if dist < 2500 else 850) - p[1]
                # pitch command: negative p = nose up
                desired_vy = max(-8, min(8, alt_err / 10.0))
                if f['groundHeight'] < 200:
                    desired_vy = 10
                pcmd = -(desired_vy - vy) * 0.08 - alt_err * 0.002
                pcmd = max(-0.7, min(0.6, pcmd))
                ty = REST_Y + 0.45 * pcmd
                chunk = 1.0 if dist > 600 else 0.5
        if phase == 'approach':
            want = heading_to(p, A)
            herr = wrap(want - e[1])
            tx = max(-0.5, min(0.5, 0.6 * herr / 72.0))
            if abs(herr) > 1.5 and abs(tx) < 0.06:
                tx = math.copysign(0.06, herr)
            alt_err = 650 - p[1]
            desired_vy = max(-8, min(8, alt_err / 10.0))
            if f['groundHeight'] < 200:
                desired_vy = 10
            pcmd = -(desired_vy - vy) * 0.08 - alt_err * 0.002
            pcmd = max(-0.7, min(0.6, pcmd))
            ty = REST_Y + 0.45 * pcmd
            if math.hypot(A[0] - p[0], A[1] - p[2]) < 500:
                phase = 'final'
        if phase == 'final':
            rel = (p[0] - THRESH[0], p[2] - THRESH[1])
            sdist = rel[0] * D[0] + rel[1] * D[1]     # positive: before the threshold
            cross = rel[0] * D[1] - rel[1] * D[0]
            if f['onGround']:
                phase = 'rollout'
            else:
                aim_s = max(sdist - 400, -600)
                aim = (THRESH[0] + D[0] * aim_s, THRESH[1] + D[1] * aim_s)
                want = math.degrees(math.atan2(aim[0] - p[0], aim[1] - p[2]))
                herr = wrap(want - e[1])
                tx = max(-0.5, min(0.5, 0.6 * herr / 72.0))
                if abs(herr) > 1.5 and abs(tx) < 0.06:
                    tx = math.copysign(0.06, herr)
                gp = RWY_Y + max(sdist, 0) * math.tan(math.radians(8)) + 2
                alt_err = gp - p[1]
                desired_vy = max(-10, min(4, alt_err / 6.0))
                pcmd = -(desired_vy - vy) * 0.1 - alt_err * 0.003
                pcmd = max(-0.6, min(0.8, pcmd))
                if f['groundHeight'] < 40 and sdist < 150:
                    pcmd = 0.45
                ty = REST_Y + 0.45 * pcmd
                chunk = 0.5
                if sdist < 2000:
                    steps.append({"throttle": 0.6 if sdist > 800 else 0.35})
        if phase == 'rollout':
            steps.append({"throttle": 0})
            tx, ty = 0.0, REST_Y
            chunk = 2.0
        steps.append({"tilt": [round(tx, 3), round(ty, 3), REST_Z]})
        steps.append({"wait": chunk})
        if t > 600:
            print('too long')
            break
        with open(OUT, 'w') as fo:
            json.dump(steps, fo)
    with open(OUT, 'w') as fo:
        json.dump(steps, fo)
    write_scripts(steps)


def checkpoint_step(steps):
    """The index of the first wait after which the checkpoint has been passed."""
    probe, waits = [], []
    for i, s in enumerate(steps):
        probe.append(s)
        if 'wait' in s:
            probe.append({"dump": "LandingMission"})
            waits.append(i)
    with open(os.path.join(WORK, 'probe.json'), 'w') as f:
        json.dump(probe, f)
    out = subprocess.run([BIN, '--headless', '--mission', '0', '--script', os.path.join(WORK, 'probe.json'),
                          '--data-dir', os.path.join(WORK, 'data')], capture_output=True, text=True).stdout
    for line, i in zip(out.splitlines(), waits):
        if json.loads(line)['items'][0]['fields']['checkpointCount'] >= 1:
            return i
    raise SystemExit('the flight never passed the checkpoint')


def write_scripts(steps):
    cut = checkpoint_step(steps) + 1
    # A throttle step that repeats the last one changes nothing.
    flight, thr = [], None
    for i, s in enumerate(steps):
        if 'throttle' in s and s['throttle'] == thr:
            if i < cut:
                cut -= 1
            continue
        thr = s.get('throttle', thr)
        flight.append(s)
    first = [{"dump": "GameData"}] + flight[:cut] + [{"dump": "Aircraft"}, {"dump": "LandingMission"}] + \
        flight[cut:] + [{"wait": 4}, {"dump": "Aircraft"}, {"dump": "LandingMission"}, {"dump": "GameData"}]
    retry = flight[:cut] + [{"tilt": [0, -0.1, REST_Z]}, {"wait": 40}, {"dump": "Aircraft"},
                            {"dump": "LandingMission"}, {"command": "retryGame"}, {"dump": "LandingMission"},
                            {"dump": "Aircraft"}, {"tilt": [0, REST_Y, REST_Z]}, {"wait": 3}, {"dump": "Aircraft"}]
    for name, script in (('first_flight.json', first), ('crash_and_retry.json', retry)):
        with open(os.path.join(HERE, name), 'w') as f:
            f.write('[\n' + ',\n'.join(json.dumps(x) for x in script) + '\n]\n')
        print('wrote', name)


main()
