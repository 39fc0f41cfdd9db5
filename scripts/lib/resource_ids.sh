# Command ids read by name from a program's resource header, so that scripts send the numbers the
# program was built with. Sourced by the scripts.
#   pl_resource_id HEADER NAME    prints the value of "#define NAME value" in HEADER (relative to
#                                 the repository); fails with a line on stderr when it is not there

pl_resource_id() {
    local header="$pl_root/$1" value
    value=$(awk -v name="$2" '$1 == "#define" && $2 == name { print $3; exit }' "$header" 2>/dev/null)
    if [ -z "$value" ]; then
        echo "no #define $2 in $1" >&2
        return 1
    fi
    echo "$value"
}
