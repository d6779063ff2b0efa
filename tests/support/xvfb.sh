# Sourced by the tests that need a real X server.
#
# vx_xvfb <work folder> <screen, e.g. 1280x900x24>
#   Starts Xvfb on a display number that the server chooses itself (-displayfd): a number
#   probed as free could be taken by another X server starting at the same moment. Sets
#   DISPLAY and xpid (for the caller's clean-up); returns non-zero with the server's output
#   on stdout when it did not start within 30 s.
vx_xvfb() {
    local work=$1 screen=$2 number=""
    : >"$work/xvfb.display"
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$work/xvfb.display" >"$work/xvfb.txt" 2>&1 &
    xpid=$!
    # The server writes the number and a new line once it accepts connections.
    for _ in $(seq 1 300); do
        number=$(head -n 1 "$work/xvfb.display")
        [[ "$number" =~ ^[0-9]+$ ]] && [ "$(wc -l <"$work/xvfb.display")" -ge 1 ] && break
        number=""
        kill -0 "$xpid" 2>/dev/null || break
        sleep 0.1
    done
    if [ -z "$number" ]; then
        echo "Xvfb did not start: $(cat "$work/xvfb.txt")"
        return 1
    fi
    export DISPLAY=":$number"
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
