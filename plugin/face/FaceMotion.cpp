// Everything on the face that moves: battery jolts and stalls, the two lead springs, the
// bag's swing and squash, the liquid and its bubbles, and the sparks. All of it is driven
// by the tick's drain and faded activity, so nothing moves in silence or when empty.
//
// Every random draw is taken in its own statement: the order of the draws is part of
// what makes two faces fed the same script behave alike.
#include "PluginEditor.h"

#include "FaceMath.h"

#include <cmath>

namespace
{
constexpr float twoPi = juce::MathConstants<float>::twoPi;

// A damped spring pulling `pos` toward `target`, one semi-implicit Euler substep.
void springSubstep (juce::Point<float>& pos, juce::Point<float>& vel, juce::Point<float> target, float stiffness,
                    float damping, float h)
{
    vel.x += ((target.x - pos.x) * stiffness - damping * vel.x) * h;
    vel.y += ((target.y - pos.y) * stiffness - damping * vel.y) * h;
    pos.x += h * vel.x;
    pos.y += h * vel.y;
}

// A spring knocked out of range (an outside caller's huge step) is put back on its target,
// or on the 4 design px circle around it, at rest.
void keepSpringNear (juce::Point<float>& pos, juce::Point<float>& vel, juce::Point<float> target)
{
    if (! std::isfinite (pos.x) || ! std::isfinite (pos.y) || ! std::isfinite (vel.x) || ! std::isfinite (vel.y))
    {
        pos = target;
        vel = {};
        return;
    }

    const auto away = pos - target;
    const float dist = std::hypot (away.x, away.y);
    if (dist > 4.0f)
    {
        pos = target + away * (4.0f / dist);
        vel = {};
    }
}

void snapSpringToRest (juce::Point<float>& pos, juce::Point<float>& vel)
{
    if (std::hypot (pos.x, pos.y) < 0.01f && std::hypot (vel.x, vel.y) < 0.05f)
    {
        pos = {};
        vel = {};
    }
}
} // namespace

void KestrinEditor::stepJolts (const TickValues& v)
{
    const float d = v.d;
    const float act = v.act;

    nextJoltIn -= v.dt;
    stallFor -= v.dt;

    if (act <= 0.0f)
    {
        // At rest, with the first decision due as soon as the activity comes back.
        joltOffset = {};
        joltAngle = 0.0f;
        nextJoltIn = 0.0f;
        stallFor = 0.0f;
    }
    else if (stallFor > 0.0f)
    {
        joltOffset = {};
        joltAngle = 0.0f;
    }
    else if (nextJoltIn <= 0.0f)
    {
        // From 1/60 s at no drain to 0.16 s at full drain, with a random factor once drained.
        float interval = 0.14333333f * std::pow (d, 0.8f) + 0.016666668f;
        if (d > 0.02f)
        {
            const float r = random.nextFloat();
            interval *= 1.2f * r + 0.4f;
        }
        nextJoltIn = interval;

        const float choice = random.nextFloat();
        const float stallBelow = 0.35f * std::pow (d, 1.5f);
        const float joltBelow = stallBelow + 0.3f * std::pow (d, 1.2f);

        if (choice < stallBelow)
        {
            const float r = random.nextFloat();
            stallFor = (0.5f * r + 0.12f) * d;
            joltOffset = {};
            joltAngle = 0.0f;
        }
        else if (choice < joltBelow)
        {
            const float m = (2.4f * d + 0.8f) * act;
            const float theta = twoPi * random.nextFloat();
            joltOffset = { m * std::cos (theta), 0.7f * m * std::sin (theta) };
            const float r1 = random.nextFloat();
            joltAngle = (2.0f * r1 - 1.0f) * 0.038397245f * d * act; // at most 2.2 degrees
            const float r2 = random.nextFloat();
            bagVelocity += (2.0f * r2 - 1.0f) * 0.35f * (0.9f * d + 0.25f) * act; // the jolt kicks the bag

            if (d > 0.25f)
            {
                const float r = random.nextFloat();
                if (r < ((d - 0.25f) + 0.05f) * 1.3f * act)
                    spawnSpark (0.05f, 0.09f, 0.6f * d + 0.6f, 0.45f, 0.55f, 0.45f * d + 0.55f);
            }
        }
        else
        {
            // A jitter: a small shake, and the angle of an earlier jolt dies away.
            const float m = (0.3f * activity + 0.3f) * act * (0.8f * d + 1.0f);
            const float theta = twoPi * random.nextFloat();
            joltAngle *= 0.3f;
            joltOffset = { m * std::cos (theta), 0.7f * m * std::sin (theta) };
        }
    }

    batteryOffset = joltOffset;
    batteryAngle = joltAngle;
}

void KestrinEditor::stepLeadSprings (const TickValues& v)
{
    // The springs follow the displacement of the snap point under the battery pose.
    const auto snap = point ("leadsSnap");
    const auto target = snap.transformedBy (batteryTransform()) - snap;

    if (springReset)
    {
        fastPos = slowPos = target;
        fastVel = slowVel = {};
        springReset = false;
    }

    const int n = face::springSubsteps (v.dt);
    const float h = v.dt / static_cast<float> (n);
    for (int i = 0; i < n; ++i)
    {
        springSubstep (fastPos, fastVel, target, 7737.771f, 61.575218f, h); // 14 Hz, damping ratio 0.35
        springSubstep (slowPos, slowVel, target, 986.96051f, 43.9823f, h);  // 5 Hz, damping ratio 0.7
    }

    keepSpringNear (fastPos, fastVel, target);
    keepSpringNear (slowPos, slowVel, target);

    // At rest the springs end on exact zeros, so that the leads stop asking for repaints.
    if (target.x == 0.0f && target.y == 0.0f)
    {
        snapSpringToRest (fastPos, fastVel);
        snapSpringToRest (slowPos, slowVel);
    }
}

void KestrinEditor::stepBag (const TickValues& v)
{
    const float d = v.d;
    const float act = v.act;

    // Lightly damped while the music pushes it, harder once it stops.
    float damping = 4.5238934f; // damping ratio 0.4
    if (act > 0.0f)
    {
        const float r = random.nextFloat();
        // The push is scaled to the tick's length, so its effect does not depend on the rate.
        bagVelocity += act * (2.0f * r - 1.0f) * (0.06f * d + 0.004f) * std::sqrt (60.0f * v.dt);
        damping = 1.1309733f; // damping ratio 0.1
    }

    // A 0.9 Hz pendulum.
    bagVelocity += (-31.977518f * bagAngle - damping * bagVelocity) * v.dt;
    bagAngle += bagVelocity * v.dt;

    // Steps far longer than a frame (an outside caller's) make the explicit integration
    // diverge; once it overflows, the bag starts again from rest instead of going NaN.
    if (! std::isfinite (bagAngle) || ! std::isfinite (bagVelocity))
    {
        bagAngle = 0.0f;
        bagVelocity = 0.0f;
    }
    // Held at the bounds with its velocity kept, so it leaves them once the pull turns it.
    else if (bagAngle < -0.1f)
    {
        bagAngle = -0.1f;
    }
    else if (bagAngle > 0.1f)
    {
        bagAngle = 0.1f;
    }
    else if (act <= 0.0f && std::abs (bagAngle) < 0.0015f && std::abs (bagVelocity) < 0.01f)
    {
        bagAngle = 0.0f;
        bagVelocity = 0.0f;
    }

    const float target = d * act;
    squash = face::follow (squash, target, v.dt, target > squash ? 0.12f : 0.4f);
    if (target == 0.0f && squash < 0.003f)
        squash = 0.0f;
}

void KestrinEditor::stepBubbles (const TickValues& v)
{
    const float d = v.d;
    const float act = v.act;

    drop = rect ("liquidDrop").getX() * d;
    const auto liquid = rect ("liquid");
    const float deathY = rect ("liquidTop").getY() + drop;

    if (d > 0.08f && act > 0.0f)
        bubbleCredit += 7.0f * act * std::pow (d, 1.3f) * v.dt;

    bool any = false;
    for (auto& b : bubbles)
    {
        if (! b.active)
        {
            if (bubbleCredit < 1.0f)
                continue;

            // Born near the bottom of the liquid, in its middle half.
            bubbleCredit -= 1.0f;
            const float rx = random.nextFloat();
            b.x = liquid.getX() + (0.22f + 0.56f * rx) * liquid.getWidth();
            b.y = liquid.getY() + liquid.getHeight() - 4.0f;
            const float rr = random.nextFloat();
            b.radius = 0.7f + 1.5f * rr;
            const float rs = random.nextFloat();
            b.speed = 14.0f + 16.0f * rs;
            const float rp = random.nextFloat();
            b.phase = twoPi * rp;
            b.active = true;
        }

        b.y -= b.speed * v.dt;
        b.phase += 5.0f * v.dt;
        // It bursts just below the surface.
        if (b.y - b.radius < deathY + 1.5f)
            b.active = false;

        any = any || b.active;
    }

    anyBubbleActive = any;
    bubbleCredit = juce::jmin (1.0f, bubbleCredit);
}

void KestrinEditor::stepCrackleSparks (const TickValues& v)
{
    const float d = v.d;
    if (d <= 0.3f)
        return;

    const float rate = (d - 0.3f) * v.act * 2.2f;
    if (rate <= 0.0f)
        return;

    const float r = random.nextFloat();
    if (r < rate * v.dt)
        spawnSpark (0.05f, 0.08f, 0.6f * d + 0.6f, 0.4f, 0.5f, 0.5f * d + 0.5f);
}

void KestrinEditor::stepSparkAgeing (const TickValues& v)
{
    // Sparks spawned in this tick age too: one not outliving the tick is never drawn.
    bool any = false;
    for (auto& s : sparks)
    {
        if (! s.active)
            continue;

        s.age += v.dt;
        if (s.age >= s.life)
            s.active = false;
        any = any || s.active;
    }
    sparksLive = any;
}

void KestrinEditor::spawnSpark (float lifeFrom, float lifeSpread, float sizeScale, float sizeFrom, float sizeSpread,
                                float alpha)
{
    Spark* slot = nullptr;
    for (auto& s : sparks)
    {
        if (! s.active)
        {
            slot = &s;
            break;
        }
    }

    // All six live: this spark is skipped, and draws nothing from the random source.
    if (slot == nullptr)
        return;

    slot->point = random.nextInt (juce::jmax (1, sparkPointCount()));
    slot->sprite = random.nextInt (4);
    const float rl = random.nextFloat();
    slot->life = lifeFrom + lifeSpread * rl;
    const float rs = random.nextFloat();
    slot->size = sizeScale * (sizeSpread * rs + sizeFrom);
    const float ra = random.nextFloat();
    slot->angle = twoPi * ra;
    slot->alpha = alpha;
    slot->age = 0.0f;
    slot->active = true;
}

int KestrinEditor::sparkPointCount() const
{
    // The numbered points run on until the first missing one; counted once, as the
    // manifest does not change.
    if (sparkPoints >= 0)
        return sparkPoints;
    int n = 0;
    while (skin.manifest.hasRect ("sparkAt" + juce::String (n)))
        ++n;
    sparkPoints = n;
    return n;
}
