# bash completion for stampwright-cli
_stampwright_cli()
{
    local cur prev
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    case $prev in
        --random)
            COMPREPLY=($(compgen -W 'between forward backward' -- "$cur"))
            return
            ;;
        --folders)
            COMPREPLY=($(compgen -W 'keep newest oldest' -- "$cur"))
            return
            ;;
        --zone)
            COMPREPLY=($(compgen -W 'UTC' -- "$cur"))
            return
            ;;
        -r|--reference)
            compopt -o filenames 2>/dev/null
            COMPREPLY=($(compgen -f -- "$cur"))
            return
            ;;
        --undo-run)
            # The ids of the runs, from the history's first column.
            COMPREPLY=($(compgen -W "$(stampwright-cli --history 2>/dev/null | tail -n +2 | cut -f1)" -- "$cur"))
            return
            ;;
        -d|--date|--seed|--shift)
            return
            ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--help --version --creation --modification
            --files-only --folders-only --now --date --random --reference
            --from-metadata --from-name --shift --zone --folders --seed
            --no-recurse --dry-run --json --verbose --undo --history --undo-run
            --wait' -- "$cur"))
        return
    fi
    compopt -o filenames 2>/dev/null
    COMPREPLY=($(compgen -f -- "$cur"))
}
complete -F _stampwright_cli stampwright-cli
