# Sourced by the tests that need a real X server.
#
# vx_xvfb <work folder> <screen, e.g. 1280x900x24>
#   Starts Xvfb and sets DISPLAY and xpid (for the caller's clean-up). The display number
#   is drawn at random from 100-999 rather than left to the server: the server takes the
#   lowest number whose lock file it cannot see, and a server of another mount namespace
#   on this machine (its own /tmp, the same abstract sockets) can hold that one already,
#   so a client of ours would reach it. The server answers -displayfd once it accepts
#   connections; it counts as ours only when a client then sees a screen of our size.
#   Up to five numbers are tried; returns non-zero with the last server's output on stdout
#   when none came up within 30 s.
vx_xvfb() {
    local work=$1 screen=$2 number="" try size=${2%x*}
    for try in 1 2 3 4 5; do
        number=$((100 + RANDOM % 900))
        : >"$work/xvfb.display"
        Xvfb ":$number" -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$work/xvfb.display" >"$work/xvfb.txt" 2>&1 &
        xpid=$!
        local ready=""
        for _ in $(seq 1 300); do
            # The number and a new line, written once it accepts connections.
            [ "$(wc -l <"$work/xvfb.display")" -ge 1 ] && { ready=1; break; }
            kill -0 "$xpid" 2>/dev/null || break
            sleep 0.1
        done
        if [ -n "$ready" ] && [ "$(head -n 1 "$work/xvfb.display")" = "$number" ] &&
            [ "$(DISPLAY=":$number" xdotool getdisplaygeometry 2>/dev/null | tr ' ' x)" = "$size" ]; then
            export DISPLAY=":$number"
            return 0
        fi
        kill "$xpid" 2>/dev/null
        wait "$xpid" 2>/dev/null
        xpid=""
    done
    echo "Xvfb did not start: $(cat "$work/xvfb.txt")"
    return 1
}

# The window tests' waits for what the host shows, each up to 10 s.
# okno <title regex>: prints the first visible window whose title matches, once there is one.
okno() {
    local w=""
    for _ in $(seq 1 100); do
        w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
        [ -n "$w" ] && { echo "$w"; return 0; }
        sleep 0.1
    done
    return 1
}
# zavreno <title regex>: no visible window of that title any more.
zavreno() {
    for _ in $(seq 1 100); do
        [ -z "$(xdotool search --onlyvisible --name "$1" 2>/dev/null)" ] && return 0
        sleep 0.1
    done
    return 1
}
# vypsano <text> [n]: the host's output, "$work/out.txt" of the calling test, holds the
# text n times (default once).
vypsano() {
    for _ in $(seq 1 100); do
        [ "$(grep -o -- "$1" "$work/out.txt" | wc -l)" -ge "${2:-1}" ] && return 0
        sleep 0.1
    done
    return 1
}

# The host window's command line, from X input.
# rekni <text>: types the text and Enter.
rekni() { xdotool type --delay 15 "$1"; xdotool key Return; sleep 0.4; }
# posledni_bod: the point the last click gave, the last echo "x,y,0" in "$work/out.txt".
posledni_bod() { grep -o -- '-\?[0-9][0-9.]*,-\?[0-9][0-9.]*,0$' "$work/out.txt" | tail -1; }
# zmer: where the view puts the drawing, from two clicks at the first corner of a zoom
# window with snaps off, each cancelled. Sets ppm (pixels a metre), and x0, y0 (the
# drawing's point at the screen's pixel 0, 0); returns non-zero when a click was not taken.
zmer() {
    local body=() n
    xdotool key F3; sleep 0.2
    for px in "400 400" "800 400"; do
        n=$(grep -c "První roh" "$work/out.txt")
        rekni ZOOM
        rekni Okno
        vypsano "První roh" $((n + 1)) || return 1
        # shellcheck disable=SC2086
        xdotool mousemove $px sleep 0.3 click 1 sleep 0.3
        vypsano "Protější roh" $((n + 1)) || return 1
        body+=("$(posledni_bod)")
        xdotool key Escape; sleep 0.3
    done
    xdotool key F3; sleep 0.2
    read -r ppm x0 y0 < <(awk -v a="${body[0]}" -v b="${body[1]}" 'BEGIN {
        split(a, p, ","); split(b, q, ",");
        m = 400 / (q[1] - p[1]);
        printf "%.6f %.6f %.6f\n", m, p[1] - 400 / m, p[2] + 400 / m }')
}
# pixel <x> <y>: the screen pixel of a drawing point (rounded), after zmer.
pixel() { awk -v x="$1" -v y="$2" -v m="$ppm" -v x0="$x0" -v y0="$y0" \
    'BEGIN { printf "%d %d\n", (x - x0) * m + 0.5, (y0 - y) * m + 0.5 }'; }
# dialog_zpet: the main dialog back from the drawing; without a window manager it comes up
# under the main window, so it is raised as a click on it would. Sets dlg (its window) and
# dx, dy (its position); returns non-zero when it does not come back.
dialog_zpet() {
    dlg=$(okno 'Quinzovy řezy') || return 1
    sleep 0.5
    xdotool windowraise "$dlg" windowfocus "$dlg" 2>/dev/null; sleep 0.4
    read -r dx dy < <(xdotool getwindowgeometry "$dlg" | sed -n 's/ *Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p')
}

# VC's main dialog, window $dlg, driven by keys; the calling test's fail() reports a step
# that does not come.
# vc_nova_trasa [network name]: Insert on the selected project is a new network (Enter
#   takes the one proposed, or the name given typed over it), Insert on it a new route,
#   and Enter is "Zadej body": the dialog gives way to the drawing.
vc_nova_trasa() {
    xdotool key Insert
    okno '^Zadání parametrů sítě' >/dev/null || fail "Insert did not open the new network dialog"
    sleep 0.3
    [ -z "${1:-}" ] || xdotool type --delay 15 "$1"
    xdotool key Return
    zavreno '^Zadání parametrů sítě' || fail "Enter did not end the new network dialog"
    sleep 0.3
    # No window manager gives the focus back to the main dialog: done by hand, as a click would.
    xdotool windowfocus "$dlg" 2>/dev/null; sleep 0.3
    # The new network is selected: Insert is a new route.
    xdotool key Insert
    okno '^Zadej novou trasu' >/dev/null || fail "Insert did not open the new route dialog"
    sleep 0.3
    xdotool key Return
}
# vc_zavri: Ctrl+Enter closes: the modified project is offered for saving first, Enter is
#   Ano, which saves and goes back to the dialog; the next Ctrl+Enter closes it.
vc_zavri() {
    xdotool windowfocus "$dlg" 2>/dev/null; sleep 0.3
    xdotool key ctrl+Return
    okno '^VyxCut pro' >/dev/null || fail "no question to save"
    sleep 0.5
    xdotool key Return
    zavreno '^VyxCut pro' || fail "Enter did not answer the question"
    sleep 0.3
    xdotool windowfocus "$dlg" 2>/dev/null; sleep 0.3
    xdotool key ctrl+Return
    zavreno 'Quinzovy řezy' || fail "the main dialog did not close"
}
