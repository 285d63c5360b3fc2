#include "game/SoundEvents.h"

#include <algorithm>

namespace yr {

namespace {

// True when the present sits where carrying puts it for `ghost`: its centre on the ghost's,
// across the horizontal wrap as carrying wraps it.
bool CentredOn(const TPowerUp& present, const TSprite& ghost) {
    const std::int32_t w = present.Picture.Width();
    const std::int32_t h = present.Picture.Height();
    std::int32_t x = ghost.X + 20 - w / 2;
    if (x > 640) x -= 640;
    if (x < 0) x += 640;
    return present.X == x && present.Y == ghost.Y + 20 - h / 2;
}

bool Carried(const TForm1& form) {
    const TPowerUp& present = form.ThePowerUp;
    // An empty picture touches nothing, so no ghost ever carries it.
    if (!present.OnBoard() || present.Picture.Width() <= 0 || present.Picture.Height() <= 0) return false;
    for (std::int32_t i = 0; i < form.Ghosts.Count(); ++i)
        if (CentredOn(present, form.Ghosts[i])) return true;
    return false;
}

TSound PickupSound(std::int32_t kind) {
    switch (kind) {
    case pkCoin: return TSound::PickupCoin;
    case pkAmmo: return TSound::PickupAmmo;
    case pkSkull: return TSound::PickupSkull;
    case pkSpeedDown: return TSound::PickupSlower;
    case pkSpeedUp: return TSound::PickupFaster;
    case pkStop: return TSound::PickupStop;
    default: return TSound::PickupTnt;
    }
}

} // namespace

TSoundSnapshot SnapshotOf(const TForm1& form) {
    TSoundSnapshot s;
    s.ShotsLeft = form.ShotsLeft;
    s.PresentsCollected = form.PresentsCollected;
    s.PresentTicksLeft = form.ThePowerUp.TicksLeft;
    s.PresentKind = form.ThePowerUp.Kind;
    s.PresentCarried = Carried(form);
    // Actors is empty only in a form whose start-up failed; such a form never ticks.
    s.PlayerSpeed = form.Actors.Count() > 0 ? form.Actors[0].Speed : 0;
    s.GhostFrozen.reserve(static_cast<std::size_t>(form.Ghosts.Count()));
    for (std::int32_t i = 0; i < form.Ghosts.Count(); ++i) s.GhostFrozen.push_back(form.Ghosts[i].Frozen);
    s.Over = !form.MainGameTimer.Enabled() && !form.GameOverMessage.empty();
    s.TimerGeneration = form.MainGameTimer.Generation();
    return s;
}

std::vector<TSound> SoundsOfTick(const TSoundSnapshot& before, const TTickInput& input, const TSoundSnapshot& after) {
    std::vector<TSound> sounds;
    const bool pickedUp = after.PresentsCollected > before.PresentsCollected;
    // A chest has turned into its kind by now; a kind without an effect makes no sound.
    const bool known = after.PresentKind >= 1 && after.PresentKind <= 8 && after.PresentKind != pkChest;

    // A pickup of ammunition in the same tick gave one shot back.
    const std::int32_t regained = pickedUp && after.PresentKind == pkAmmo ? 1 : 0;
    const std::int64_t shots = static_cast<std::int64_t>(before.ShotsLeft) + regained - after.ShotsLeft;
    const auto clicks = std::count(input.Actions.begin(), input.Actions.end(), TTickAction::Click);
    if (shots > 0) sounds.push_back(TSound::Shot);
    if (clicks > shots) sounds.push_back(TSound::Miss);

    const bool wasOnBoard = before.PresentTicksLeft > 0;
    const bool isOnBoard = after.PresentTicksLeft > 0;
    if (!wasOnBoard && isOnBoard) sounds.push_back(TSound::PresentAppear);
    if (wasOnBoard && !isOnBoard && !pickedUp) sounds.push_back(TSound::PresentGone);
    if (pickedUp && known) sounds.push_back(PickupSound(after.PresentKind));
    if (wasOnBoard && isOnBoard && !before.PresentCarried && after.PresentCarried)
        sounds.push_back(TSound::GhostCarry);

    // The list only grows, so a ghost keeps its index; a new one starts unfrozen.
    const std::size_t common = std::min(before.GhostFrozen.size(), after.GhostFrozen.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (before.GhostFrozen[i] && !after.GhostFrozen[i]) {
            sounds.push_back(TSound::GhostThaw);
            break;
        }
    }

    // Alt+Enter after a game over lets the game go on; it went through when it touched the
    // timer (a toggle that failed leaves the timer as it was). The game may be over again by the
    // end of the same tick.
    const bool altEnter = std::find(input.Actions.begin(), input.Actions.end(), TTickAction::AltEnter) !=
                          input.Actions.end();
    const bool restarted = before.Over && altEnter && after.TimerGeneration != before.TimerGeneration;
    if (after.Over && (!before.Over || restarted)) sounds.push_back(TSound::GameOver);
    if (restarted) sounds.push_back(TSound::Restart);
    std::sort(sounds.begin(), sounds.end());
    return sounds;
}

void TSoundEvents::TickStarting(std::int64_t, const TTickInput& input) {
    before_ = SnapshotOf(form_);
    input_ = input;
}

void TSoundEvents::TickDone(std::int64_t, const TForm1& form) {
    for (const TSound sound : SoundsOfTick(before_, input_, SnapshotOf(form))) output_.Play(sound);
    output_.TickPassed();
}

} // namespace yr
