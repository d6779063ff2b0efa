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
