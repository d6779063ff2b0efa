# Sourced by the host scripts: VyxCut installed into a work folder as run.sh installs it,
# with a private registry there: the install and data folders with the standard pipe
# catalogue and the user's copy of it, and the machine hive pointing at them.
#   vx_instaluj CADHOST FRAME_TESTS_FOLDER WORK
vx_instaluj() {
    local cadhost=$1 frame=$2 work=$3
    local standard
    standard=$(dirname "$cadhost")/../data/Vuvuvadaz/Potrubi_std_2026.vxp
    export VYX_REGISTRY=$work
    mkdir -p "$work/install/Vuvuvadaz" "$work/data/Vuvuvadaz" || return 1
    cp "$standard" "$work/install/Vuvuvadaz/" && cp "$standard" "$work/data/Vuvuvadaz/Potrubi_2026.vxp" || return 1
    sed -e "s|@INSTALL@|$work/install|" -e "s|@DATA@|$work/data|" "$frame/cadhost_script.HKLM.reg" > "$work/HKLM.reg"
}
