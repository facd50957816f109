(* The four workloads in OCaml, compiled to native code. An optional size
   after the workload's name sets fib's n, the loop's count or the rounds of
   lists or trees. *)

let workload = if Array.length Sys.argv > 1 then Sys.argv.(1) else ""

let usage () =
  prerr_endline ("usage: " ^ Sys.argv.(0) ^ " fib|loop|lists|trees [size]");
  exit 2

let size default =
  match Sys.argv with
  | [| _; _ |] -> default
  | [| _; _; n |] -> ( match int_of_string_opt n with Some n when n >= 0 -> n | _ -> usage ())
  | _ -> usage ()

let rec fib n = if n < 2 then n else fib (n - 1) + fib (n - 2)

(* Read at run time, so the loop keeps its shape whatever the count. *)
let limit = if workload = "loop" then size 200000000 else 0

let rec count i acc = if i < limit then count (i + 1) (acc + i) else acc

let rec build i acc = if i < 0 then acc else build (i - 1) (i :: acc)

let rec list_rounds k last =
  if k = 0 then last
  else list_rounds (k - 1) (List.fold_left ( + ) 0 (List.map (fun x -> x + 1) (build 999999 [])))

type tree = Empty | Node of tree * tree

let rec make d = if d = 0 then Node (Empty, Empty) else Node (make (d - 1), make (d - 1))

let rec count_nodes = function Empty -> 0 | Node (l, r) -> 1 + count_nodes l + count_nodes r

let rec tree_rounds k sum = if k = 0 then sum else tree_rounds (k - 1) (sum + count_nodes (make 18))

let trees rounds =
  let long_lived = make 16 in
  let sum = tree_rounds rounds 0 in
  sum + count_nodes long_lived

let () =
  let answer =
    match workload with
    | "fib" -> fib (size 32)
    | "loop" -> count 0 0
    | "lists" -> list_rounds (size 20) 0
    | "trees" -> trees (size 40)
    | _ -> usage ()
  in
  print_int answer;
  print_newline ()
