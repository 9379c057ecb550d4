#pragma once

// The one rule for a late tick, which the window's Pacer keeps and the page takes from
// the intro's exports. The tick due at `due` is taken at `now`, and the next one is
// due a period after the time returned. A tick taken late keeps the schedule (the
// time returned is `due`, so the ticks after it catch up and the pace holds); one
// taken a whole period or more behind starts the schedule afresh from `now`, so that
// a stall (a busy machine, a hidden page) is not followed by a burst.
//
// `wakeStep` is how late the waiter may wake by its own means, which no tick counts as
// behind: none for the window, whose thread sleeps to the deadline; the browser's
// frame for the page, which runs the ticks due at each of its frames.
template <typename Time, typename Duration>
constexpr Time scheduleFrom(Time due, Time now, Duration period, Duration wakeStep = Duration{}) {
    return now - due < period + wakeStep ? due : now;
}
